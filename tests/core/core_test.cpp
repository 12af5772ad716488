// The match record: colour conversions, masking, per-device records, and the missing-key rule.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "core/GameSettings.h"
#include "core/MaskedInt.h"
#include "core/NetVocabulary.h"
#include "core/Props.h"
#include "tests/harness/Harness.h"

namespace {

TEST(GameSettingsTest, HexConversionsRoundTripTeamColours) {
    sf::Color orange = GameSettings::HexToColor("FF9100");
    // Each pair of hex digits is one channel over 255: "91" is 9 * 16 + 1 = 145.
    EXPECT_TRUE(orange == sf::Color(1.0f, 145 / 255.0f, 0.0f, 1.0f));
    EXPECT_EQ(GameSettings::ColorToHex(orange), "FF9100");
    EXPECT_EQ(GameSettings::ColorToHex(sf::Color(63 / 255.0f, 129 / 255.0f, 186 / 255.0f, 0.2f)),
              "3F81BA")
        << "alpha is dropped";
    // Lower-case digits are accepted, and whatever follows the sixth character is ignored.
    EXPECT_EQ(GameSettings::ColorToHex(GameSettings::HexToColor("ffe95bEXTRA")), "FFE95B");
}

TEST(GameSettingsTest, HexFromPeerTextNeverFails) {
    struct Case {
        const char* text;
        const char* hex;
    } cases[] = {{"", "000000"}, {"FF", "FF0000"}, {"zz9100", "009100"}, {"F", "F00000"}};
    // Digits that are absent count as 0, so "F" becomes F0 in red and "FF" leaves green and blue
    // at 0. A pair of non-digits gives 0 without spoiling the valid pairs after it: "zz9100" keeps
    // 91 in green.
    for (const auto& c : cases) {
        sf::Color col = GameSettings::HexToColor(c.text);
        EXPECT_EQ(GameSettings::ColorToHex(col), c.hex) << c.text;
        EXPECT_FLOAT_EQ(col.a, 1.0f);
    }
}

TEST(GameSettingsTest, OneRecordPerDeviceKeptAcrossRooms) {
    sf::test::Harness h(2);
    // GameSettings::Get() answers for the current context, so switching context is what switches
    // device here.
    sf::Context::SetCurrent(&h[0]);
    GameSettings::Get().C4Who = " alice ";
    EXPECT_EQ(GameSettings::Get().teamBName, "Terorist");
    EXPECT_EQ(GameSettings::Get().playerKeys[13], KeyCode::B);
    EXPECT_EQ(GameSettings::Get().playerKeysNames[13], "Buy Menu");
    sf::Context::SetCurrent(&h[1]);
    EXPECT_EQ(GameSettings::Get().C4Who, "");
    sf::Context::SetCurrent(&h[0]);
    // The value survives the switch away and back with its spaces intact: nothing trims it.
    EXPECT_EQ(GameSettings::Get().C4Who, " alice ");
    sf::Context::SetCurrent(nullptr);
}

TEST(MaskedIntTest, ShowsThePlainValueButStoresAnother) {
    sf::test::Harness h(1);
    sf::Context::SetCurrent(&h[0]);
    MaskedInt cash = 800;
    cash += 250;
    cash -= 50;
    EXPECT_EQ(cash.Get(), 1000);
    int raw;
    static_assert(sizeof(MaskedInt) == 2 * sizeof(int));
    // This copies the second int of the object, so it depends on the two-int layout asserted
    // above. memcpy reads the bytes without going through an int pointer to another type.
    std::memcpy(&raw, reinterpret_cast<const char*>(&cash) + sizeof(int), sizeof raw);
    EXPECT_NE(raw, 1000);
    sf::Context::SetCurrent(nullptr);
}

TEST(PropsTest, MissingIsNotZero) {
    // PlayerHP is present with value 0 while Team holds text, so a stored zero, an absent key and
    // a wrong type can be told apart below.
    sf::ValueTable player{{net::Kills, 2}, {net::PlayerHP, 0}, {net::Team, "1"}};
    EXPECT_EQ(props::Incremented(player, net::Kills), 3);
    EXPECT_EQ(props::Incremented(player, net::Deaths), 1) << "an absent counter counts from 1";
    sf::ValueTable forged{{net::Kills, INT_MAX}};
    // Adding 1 to INT_MAX would be signed overflow, which is undefined; the counter stays at its
    // maximum instead.
    EXPECT_EQ(props::Incremented(forged, net::Kills), INT_MAX) << "no overflow";
    EXPECT_EQ(props::Int(player, net::PlayerHP), 0);
    EXPECT_FALSE(props::Int(player, "Absent").has_value());
    EXPECT_FALSE(props::Int(player, net::Team).has_value())
        << "a value of the wrong type is missing";
    // The duration is stored as a float and the reference time as a double, and each is read back
    // with the accessor of its own type.
    sf::ValueTable room{{net::RoundDuration, 240.0f}, {net::ReferenceTime, 12.5}};
    EXPECT_EQ(props::IntOr(room, net::KillLimit, -1), -1);
    EXPECT_FLOAT_EQ(*props::Float(room, net::RoundDuration), 240.0f);
    EXPECT_DOUBLE_EQ(*props::Double(room, net::ReferenceTime), 12.5);
    EXPECT_FALSE(props::Player(room, net::WinningPlayer).has_value());
}

}  // namespace
