// sitefall-save: "dump FILE" prints a save file as one JSON object, "write IN.json OUT"
// writes one. Floats are printed in their shortest form that reads back to the same 32-bit
// value, so dump and write round-trip exactly. Exit codes: 0 done (or --help), 1 anything else,
// with a message on stderr; a command line without a subcommand also prints the usage.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "platform/engine/Format.h"
#include "platform/engine/Paths.h"
#include "services/SaveDataFormat.h"

using nlohmann::json;

namespace {

// Returns the exit code, so callers can report and leave in one statement: return Fail(...).
int Fail(const std::string& message) {
    std::fprintf(stderr, "sitefall-save: %s\n", message.c_str());
    return 1;
}

// JSON has no NaN or infinities: those are written as the strings "NaN", "Infinity" and
// "-Infinity", which `write` reads back.
std::string Float(float v) {
    // The order matters: a value that is not finite is quoted and returned before the ".0" step,
    // which would spoil its name. A finite text without a point or exponent gets ".0", so "5"
    // becomes "5.0" and stays a floating-point number to JSON readers.
    std::string s = sf::FormatFloat(v);
    if (!std::isfinite(v)) return "\"" + s + "\"";
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    return s;
}

// Quotes and escapes a string as JSON. With the replace handler, bytes that are not valid UTF-8
// come out as U+FFFD; the library's default would throw and end the dump.
std::string Text(const std::string& s) {
    return json(s).dump(-1, ' ', false, json::error_handler_t::replace);
}

// Builds the text by hand, which keeps this key order and the text made by Float. A json object
// would sort the keys and hold floats as doubles, printing 0.1f as 0.10000000149011612. The keys
// must match those FromJson reads.
std::string ToJson(const SaveData& r) {
    const AudioManagerClassSaveData& a = r.audioManagerSaveData;
    std::string out = "{\"savedVersion\": " + Float(r.savedVersion) +
                      ", \"playedGames\": " + std::to_string(r.adManagerSaveData.playedGames) +
                      ", \"soundOn\": " + (a.soundOn ? "true" : "false") +
                      ", \"musicOn\": " + (a.musicOn ? "true" : "false") +
                      ", \"soundVolume\": " + Float(a.soundVolume) +
                      ", \"musicVolume\": " + Float(a.musicVolume) +
                      ", \"normalCurrency\": " + Float(r.currencyManagerSaveData.normalCurrency) +
                      ", \"cases\": [";
    const auto& cases = r.caseManagerSaveData.casesSaveData;
    // The separator goes before each element but the first, so an empty list gives [] and no comma
    // trails. The skins below work the same way.
    for (size_t i = 0; i < cases.size(); ++i) {
        out +=
            (i ? ", " : "") + std::string("{\"id\": ") + Text(cases[i].uniqueID) + ", \"skins\": [";
        for (size_t j = 0; j < cases[i].skins.size(); ++j) {
            const SkinSaveData& s = cases[i].skins[j];
            out += (j ? ", " : "") + std::string("{\"id\": ") + Text(s.uniqueID) +
                   ", \"n\": " + std::to_string(s.amountOwned) + "}";
        }
        out += "]}";
    }
    return out + "]}";
}

// Reads the JSON form; every key is required, so a typo is an error rather than a default.
struct JsonIn {
    // The first problem found, or empty. The readers return false or null on failure and leave the
    // reason here.
    std::string error;

    // The lookup behind all the readers. Returns a pointer into o, valid as long as o is, or null
    // after noting the error. The where text is the path so far, so a missing id in the first case
    // reads "cases[0].id is missing".
    const json* Key(const json& o, const char* key, const std::string& where) {
        if (!o.is_object()) return Bad(where, "is not an object");
        auto it = o.find(key);
        if (it == o.end()) return Bad(where + "." + key, "is missing");
        return &*it;
    }
    bool Float(const json& o, const char* key, const std::string& where, float& out) {
        const json* v = Key(o, key, where);
        if (!v) return false;
        // Only the three names written by dump are taken as text. Another string, even "1.5",
        // falls through and is refused as not a number.
        if (v->is_string()) {
            std::string s = v->get<std::string>();
            if (s == "NaN") return out = std::numeric_limits<float>::quiet_NaN(), true;
            if (s == "Infinity") return out = std::numeric_limits<float>::infinity(), true;
            if (s == "-Infinity") return out = -std::numeric_limits<float>::infinity(), true;
        }
        if (!v->is_number()) return Bad(where + "." + key, "is not a number"), false;
        double d = v->get<double>();
        // Checked as a double, before narrowing: a finite value such as 1e39 is beyond the float
        // range and is refused rather than converted.
        if (std::abs(d) > std::numeric_limits<float>::max())
            return Bad(where + "." + key, "does not fit a 32-bit float"), false;
        out = static_cast<float>(d);
        return true;
    }
    // Accepts only JSON integers, so 3.0 is refused although its value is whole. The range is
    // tested in 64 bits before the cast: 2147483647 passes, 2147483648 does not.
    bool Int(const json& o, const char* key, const std::string& where, int32_t& out) {
        const json* v = Key(o, key, where);
        if (!v) return false;
        if (!v->is_number_integer() || v->get<int64_t>() < std::numeric_limits<int32_t>::min() ||
            v->get<int64_t>() > std::numeric_limits<int32_t>::max())
            return Bad(where + "." + key, "is not a 32-bit whole number"), false;
        out = static_cast<int32_t>(v->get<int64_t>());
        return true;
    }
    bool Bool(const json& o, const char* key, const std::string& where, bool& out) {
        const json* v = Key(o, key, where);
        if (!v) return false;
        if (!v->is_boolean()) return Bad(where + "." + key, "is not true or false"), false;
        out = v->get<bool>();
        return true;
    }
    bool String(const json& o, const char* key, const std::string& where, std::string& out) {
        const json* v = Key(o, key, where);
        if (!v) return false;
        if (!v->is_string()) return Bad(where + "." + key, "is not a text"), false;
        out = v->get<std::string>();
        return true;
    }
    // Null means missing or not an array, with the error noted. An empty array is a valid,
    // non-null result.
    const json* List(const json& o, const char* key, const std::string& where) {
        const json* v = Key(o, key, where);
        if (v && !v->is_array()) return Bad(where + "." + key, "is not a list");
        return v;
    }
    // Keeps only the first error, the one nearest the cause. Returning nullptr_t lets the pointer
    // readers return the call directly, while the bool readers follow it with ", false".
    std::nullptr_t Bad(const std::string& where, const std::string& what) {
        if (error.empty()) error = where + " " + what;
        return nullptr;
    }
};

// Fills r from the parsed JSON and stops at the first failure, leaving r partly filled. Cases are
// appended, so r must start with an empty list. Keys that are not asked for are ignored.
bool FromJson(const json& j, SaveData& r, std::string& error) {
    JsonIn in;
    AudioManagerClassSaveData& a = r.audioManagerSaveData;
    bool ok = in.Float(j, "savedVersion", "record", r.savedVersion) &&
              in.Int(j, "playedGames", "record", r.adManagerSaveData.playedGames) &&
              in.Bool(j, "soundOn", "record", a.soundOn) &&
              in.Bool(j, "musicOn", "record", a.musicOn) &&
              in.Float(j, "soundVolume", "record", a.soundVolume) &&
              in.Float(j, "musicVolume", "record", a.musicVolume) &&
              in.Float(j, "normalCurrency", "record", r.currencyManagerSaveData.normalCurrency);
    const json* cases = ok ? in.List(j, "cases", "record") : nullptr;
    for (size_t i = 0; cases && ok && i < cases->size(); ++i) {
        std::string where = "cases[" + std::to_string(i) + "]";
        CaseSaveData& c = r.caseManagerSaveData.casesSaveData.emplace_back();
        const json* skins = nullptr;
        // The skins are looked up only if the id was read. Otherwise skins stays null, and the ok
        // test in the inner loop keeps it from being used.
        ok = in.String((*cases)[i], "id", where, c.uniqueID) &&
             (skins = in.List((*cases)[i], "skins", where)) != nullptr;
        for (size_t k = 0; ok && k < skins->size(); ++k) {
            std::string at = where + ".skins[" + std::to_string(k) + "]";
            SkinSaveData& s = c.skins.emplace_back();
            ok = in.String((*skins)[k], "id", at, s.uniqueID) &&
                 in.Int((*skins)[k], "n", at, s.amountOwned);
        }
    }
    error = in.error;
    // Both are needed: when the list of cases is missing, ok is still true and only the null
    // pointer shows the failure.
    return ok && cases;
}

int Dump(const std::string& path) {
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(path, ec);
    // Refuses an oversized file before reading it into memory. If the size cannot be had,
    // file_size returns the largest uintmax_t, so ec is tested first; the read below then decides.
    if (!ec && size > kMaxSaveFileBytes)
        return Fail(path + ": " + std::to_string(size) + " bytes is more than a save file holds");
    std::string bytes;
    if (!sf::ReadWholeFile(path, bytes)) return Fail("cannot read " + path);
    SaveData record;
    std::string error;
    if (!DecodeSaveData(bytes, record, error)) return Fail(path + ": " + error);
    std::printf("%s\n", ToJson(record).c_str());
    return 0;
}

int Write(const std::string& inPath, const std::string& outPath) {
    std::string text;
    if (!sf::ReadWholeFile(inPath, text)) return Fail("cannot read " + inPath);
    // The false turns exceptions off: a syntax error gives a discarded value, tested next.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) return Fail(inPath + ": not valid JSON");
    SaveData record;
    std::string error;
    if (!FromJson(j, record, error)) return Fail(inPath + ": " + error);
    std::string bytes;
    // Encoding is finished before the output is touched, so a bad record leaves an existing file
    // as it was.
    if (!EncodeSaveData(record, bytes, error)) return Fail(error);
    if (!sf::WriteFileAtomically(outPath, bytes, &error)) return Fail(error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"sitefall-save: print a Sitefall save file as JSON, or write one from JSON"};
    app.require_subcommand(1);
    std::string file, in, out;
    auto* dump = app.add_subcommand("dump", "Print the record of a save file as one JSON object");
    dump->add_option("FILE", file, "The save file (save.dat)")->required();
    auto* write = app.add_subcommand("write", "Write a save file from the JSON form");
    write->add_option("IN", in, "The JSON record")->required();
    write->add_option("OUT", out, "The save file to write")->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Prints the error; CLI11's own exit code is dropped in favour of the tool's 1.
        app.exit(e);
        if (app.get_subcommands().empty()) std::fprintf(stderr, "%s", app.help().c_str());
        return 1;
    }
    // True if dump was the subcommand used. Exactly one is required, so otherwise it was write.
    if (*dump) return Dump(file);
    return Write(in, out);
}
