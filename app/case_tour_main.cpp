// A scripted walk through the meta game in a real window: the menu, the case screen, opening a
// paid case (pictures of the reel mid-scroll and of the prize), keeping it, free openings until
// a skin for the pistol a Counter soldier spawns with comes up, the inventory, wearing that
// skin, and a match in which the first-person pistol shows it. The last line is a JSON summary;
// the save file it leaves is in the profile folder's data folder.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "app/AppRunner.h"
#include "app/FrameShot.h"
#include "app/GameSession.h"
#include "app/GameSessionManagers.h"
#include "app/SettingsUI.h"
#include "cases/CaseManager.h"
#include "cases/CaseUI.h"
#include "cases/CurrencyManager.h"
#include "cases/FadeCase.h"
#include "cases/GameLogic.h"
#include "cases/InventoryCard.h"
#include "cases/InventoryUI.h"
#include "cases/SkinWear.h"
#include "core/GameSettings.h"
#include "lobby/ConnectMenu.h"
#include "lobby/MenuButtons.h"
#include "match/RoomController.h"
#include "platform/ads/AdService.h"
#include "platform/engine/Context.h"
#include "platform/engine/Node.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/net/EmbeddedRelay.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiServices.h"
#include "player/PlayerNetwork.h"
#include "services/ADManager.h"
#include "services/SaveLoadManager.h"
#include "settings/SetupGUIStyles.h"

namespace {

// Plays the meta game from inside its own frame loop. The start callback sets up content, managers
// and network, adds a component that outlives scene changes and loads scene 2; from then on each
// frame runs at most one step of a state machine. A step either returns to try again next frame,
// or acts and moves on after a pause counted in frames. The steps call the screens' methods
// directly instead of clicking. The outcome reaches main through this flag, which becomes the exit
// code.
bool g_done = false;

// The numbered steps of the tour. Leaving a step without calling Next or setting step repeats it
// on the next frame, which is how the tour waits for scenes, prizes and the soldier.
class CaseTour : public sf::Component {
public:
    std::string shots = ".";
    std::string paidCase = "Café Case";
    std::string freeCase = "Starter Case";
    // The skin key of the weapon a Counter soldier holds at spawn.
    std::string weapon = "usp";
    int step = 0;
    int wait = 0;

    // A pause of N skips N updates: after Next(10) the following step runs on the eleventh. Frames
    // are counted, not seconds, so the pauses do not depend on the frame rate.
    void Update() override {
        if (wait > 0) {
            --wait;
            return;
        }
        sf::Context& ctx = context();
        int scene = ctx.scenes.activeIndex();
        switch (step) {
            case 0:  // the menu, its settings screen, then its cases tile
                // The screens' instances are checked along with the scene number, since the calls
                // below go straight through them.
                if (scene != 2 || !MenuButtons::Instance() || !SettingsUI::instance()) return;
                // The menu fades in from black first.
                if (++menuFrames_ < 90) return;
                // Each picture is taken at the start of a step, before anything is opened, so it
                // shows what the previous step brought up and had time to draw.
                Shot("menu.png");
                SettingsUI::instance()->LoadAudioSettingsUI();
                Next(10);
                break;
            case 1:
                Shot("settings_audio.png");
                SettingsUI::instance()->LoadVideoSettingsUI();
                SettingsUI::instance()->ResolutionDropdown();
                Next(10);
                break;
            case 2:
                Shot("settings_video.png");
                SettingsUI::instance()->LoadOtherSettingsUI();
                // Opened for the next picture only; step 3 hides it again once that is taken.
                SettingsUI::instance()->ShowResetInventoryWarningUI();
                Next(10);
                break;
            case 3:
                Shot("settings_other.png");
                SettingsUI::instance()->HideResetInventoryWarningUI();
                // The stand-in's rewarded advert, drawn over the menu.
                if (ADManager* ads = ADManager::instance()) ads->ShowRewardedAd();
                Next(90);
                break;
            case 4: {
                auto& service = sf::ads::AdService::Of(ctx);
                // The advert may not be up after the 90 frames, or may never have been asked for
                // without an ADManager. The tour then goes on without this picture.
                if (service.showing()) {
                    Shot("advert.png");
                    service.Close();
                }
                MenuButtons::Instance()->CaseOnn();
                Next(0);
                break;
            }
            case 5:  // the case list
                if (scene != 3 || !CaseUI::instance()) return;
                Next(40);
                break;
            case 6:
                // The screen opens on the inventory; the shop's tab shows the cases.
                Shot("case_screen.png");
                CaseUI::instance()->LoadCasesUI();
                Next(10);
                break;
            case 7:
                Shot("case_list.png");
                Inspect(paidCase);
                Next(10);
                break;
            case 8:
                Shot("inspect_case.png");
                // Read before Spin, so that the summary can set it beside the balance at the end.
                balanceBefore_ = Balance();
                CaseUI::instance()->Spin();
                // The reel's picture is timed from this frame: a spin started at frame 1000 is
                // photographed at frame 1090 or soon after.
                spinFrame_ = ctx.time.frameCount();
                Next(0);
                break;
            case 9:  // mid-scroll
                if (ctx.time.frameCount() < spinFrame_ + 90) return;
                Shot("reel_mid_scroll.png");
                Next(0);
                break;
            case 10:  // the prize
                // No time is assumed for the reel to stop; the step polls until the prize is
                // there. The 20 frames after that let its window be drawn.
                if (!GameLogic::instance()->prizePending()) return;
                Next(20);
                break;
            case 11:
                Shot("prize.png");
                // PrizeName reads the opening GameLogic holds now, so the name is copied before
                // the free openings of step 12 begin.
                boughtSkin_ = PrizeName();
                GameLogic::instance()->SaveSkin();
                Next(10);
                break;
            case 12:  // quick free openings until the pistol's skin comes up
                // Steps 12 and 13 form a loop: look for an owned skin, open a case if there is
                // none, deal with the prize, look again. Looking first means that a fitting skin
                // from the paid case, or from an earlier save, ends the loop with no free opening
                // at all.
                if (!FindWorn()) {
                    // 200 openings are allowed. The next pass raises the count to 201 and gives
                    // up.
                    if (++freeTries_ > 200) return Fail("no skin for " + weapon);
                    GameLogic* game = GameLogic::instance();
                    // Both times are cut down so that a long run of openings fits within the frame
                    // limit. They are set after the paid opening, whose reel is photographed in
                    // mid-scroll at its usual speed.
                    game->transitionDuration = 0.02f;
                    game->timeToWaitAtEnd = 0;
                    Inspect(freeCase);
                    CaseUI::instance()->Spin();
                    Next(0);
                    step = 13;
                    return;
                }
                Next(0);
                // Next alone would lead to 13, which waits for a prize that is not coming; the
                // jump leaves the loop.
                step = 14;
                break;
            case 13:
                if (!GameLogic::instance()->prizePending()) return;
                // Skins for other weapons are sold. A kept one shows up in FindWorn through its
                // owned count when step 12 runs again.
                if (PrizeWeapon() == weapon)
                    GameLogic::instance()->SaveSkin();
                else
                    GameLogic::instance()->SellSkin();
                step = 12;
                break;
            case 14:
                InventoryUI::instance()->LoadInventoryUI();
                Next(20);
                break;
            case 15:
                Shot("inventory.png");
                // Both indexes were stored by FindWorn in step 12, the only way to reach this
                // step.
                InventoryUI::instance()->InspectPreviewSkin(wornCase_, wornSkin_);
                Next(10);
                break;
            case 16:
                InventoryUI::instance()->WearSkin();
                Next(10);
                break;
            case 17:
                Shot("worn.png");
                // Starts the way back to the menu; step 18 waits for scene 2 to be active.
                if (auto* fade = ctx.world.FindComponent<FadeCase>()) fade->MenuOn();
                Next(0);
                break;
            case 18:  // back in the menu: into a match
                if (scene != 2 || !ConnectMenu::Instance()) return;
                Next(30);
                break;
            case 19:
                ConnectMenu::Instance()->JoinCreateRoom("CaseTour", "Dust2", 6, "NORMAL", "", 240,
                                                        0);
                Next(0);
                break;
            case 20: {
                RoomController* rc = GameSettings::Get().rc.Get();
                // The room controller can exist before its setup has finished, so both are checked
                // before asking for a soldier.
                if (!rc || !rc->doneSetup) return;
                rc->PrepareRespawn(1, true);
                Next(0);
                break;
            }
            case 21: {
                RoomController* rc = GameSettings::Get().rc.Get();
                // The soldier is not expected in the frame of the request. Once it is there, 120
                // more frames pass before the picture.
                if (!rc || !rc->ourPlayer) return;
                Next(120);
                break;
            }
            case 22:
                Shot("match_skin.png");
                Done();
                // Moves past the last case, so that Done cannot run twice if more frames follow
                // the request to quit.
                Next(0);
                break;
            default:
                break;
        }
    }

private:
    int menuFrames_ = 0;
    int balanceBefore_ = 0;
    int spinFrame_ = 0;
    int freeTries_ = 0;
    // -1 until FindWorn succeeds. Done uses both as indexes without a check, so it may only be
    // called after that.
    int wornCase_ = -1, wornSkin_ = -1;
    std::string boughtSkin_;

    void Next(int frames) {
        ++step;
        wait = frames;
    }
    // Whole units, cut off and not rounded: 12.75 becomes 12. The summary prints the final balance
    // from BalanceExact instead, with two decimals.
    int Balance() const {
        CurrencyManager* c = CurrencyManager::instance();
        return c ? static_cast<int>(c->normalCurrency) : 0;
    }
    double BalanceExact() const {
        CurrencyManager* c = CurrencyManager::instance();
        return c ? c->normalCurrency : 0.0;
    }
    // Picks the first case whose name matches exactly, accents included. The index is set before
    // the screen is opened, so that the screen has the right case to show. A name that is not in
    // the list ends the tour.
    void Inspect(const std::string& name) {
        CaseManager* cases = CaseManager::instance();
        for (size_t i = 0; cases && i < cases->casesData.size(); ++i)
            if (cases->casesData[i].caseName == name) {
                CaseUI::instance()->selectedCaseIndex = static_cast<int>(i);
                CaseUI::instance()->InspectCaseUI();
                return;
            }
        Fail("no case " + name);
    }
    // The skin the current opening ends on, as a pointer into CaseManager's own list: use it at
    // once and do not keep it. Null means that a manager is absent. The indexes are not checked,
    // so call this only while a prize is pending.
    const Skin* Prize() const {
        GameLogic* game = GameLogic::instance();
        CaseManager* cases = CaseManager::instance();
        if (!game || !cases) return nullptr;
        return &cases->casesData[static_cast<size_t>(game->currentCaseIndex)]
                    .skins[static_cast<size_t>(game->endingSkinIndex)];
    }
    std::string PrizeName() const { return Prize() ? Prize()->skinName : ""; }
    // The part after the last slash: "materials/usp" gives "usp". Without a slash, rfind returns
    // npos, adding 1 wraps to 0 and the whole text is returned.
    std::string PrizeWeapon() const {
        const Skin* s = Prize();
        return s ? s->weaponSabit.substr(s->weaponSabit.rfind('/') + 1) : "";
    }
    // An owned skin of the weapon; its indexes are kept for the inventory.
    bool FindWorn() {
        // casesData describes the skins and casesSaveData holds what is owned; the same pair of
        // indexes must mean the same skin in both. The first match in list order wins.
        CaseManager* cases = CaseManager::instance();
        for (size_t i = 0; cases && i < cases->casesData.size(); ++i)
            for (size_t j = 0; j < cases->casesData[i].skins.size(); ++j)
                if (cases->casesSaveData[i].skins[j].amountOwned > 0 &&
                    cases->casesData[i].skins[j].weaponSabit == "materials/" + weapon) {
                    wornCase_ = static_cast<int>(i);
                    wornSkin_ = static_cast<int>(j);
                    return true;
                }
        return false;
    }
    // Ends the tour early. The JSON line is still printed, so a reader finds one either way, and
    // g_done stays false, which makes the exit code 3.
    void Fail(const std::string& why) {
        log().Error("case tour: " + why);
        std::printf("{\"done\":false,\"why\":\"%s\"}\n", why.c_str());
        std::fflush(stdout);
        context().quitRequested = true;
        step = 1000;
    }
    void Done() {
        CaseManager* cases = CaseManager::instance();
        const Skin& worn =
            cases->casesData[static_cast<size_t>(wornCase_)].skins[static_cast<size_t>(wornSkin_)];
        // Asked while the match is still running, before the request to quit. This answer, not
        // merely reaching the last step, decides the exit code.
        bool showing = SkinWear::IsWorn(context(), worn);
        const SaveLoadManager* save = SaveLoadManager::instance();
        std::printf(
            "{\"done\":true,\"bought\":\"%s\",\"balanceBefore\":%d,\"balance\":%.2f,\"worn\":\"%"
            "s\","
            "\"wornInMatch\":%s,\"freeOpenings\":%d,\"save\":\"%s\"}\n",
            boughtSkin_.c_str(), balanceBefore_, BalanceExact(), worn.skinName.c_str(),
            showing ? "true" : "false", freeTries_, save ? save->savePath.c_str() : "");
        std::fflush(stdout);
        g_done = showing;
        context().quitRequested = true;
    }
    // A picture that cannot be written is logged and the tour goes on, so a headless run can still
    // reach the end.
    void Shot(const std::string& name) {
        std::string error;
        if (sf::WriteFrameShot(context(), shots + "/" + name, &error))
            log().Info("case tour: wrote " + shots + "/" + name);
        else
            log().Error("case tour: " + name + ": " + error);
    }
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Sitefall case tour: opens a case, wears the skin and shows it in a match"};
    sf::AppOptions options;
    options.width = 1000;
    options.height = 461;
    options.keepPictures = true;
    std::string shots = ".";
    std::string profile;
    // This limit also ends a tour stuck in a waiting step; g_done is then still false and the exit
    // code is 3.
    int timeoutFrames = 6000;
    app.add_option("--shots", shots, "Folder for the screenshots")->check(CLI::ExistingDirectory);
    app.add_option("--profile", profile, "Folder of the stored settings and the save file");
    app.add_option("--frames", timeoutFrames, "Give up after this many frames");
    app.add_flag("--headless", options.headless, "Run without a window (no screenshots)");
    CLI11_PARSE(app, argc, argv);
    options.frames = timeoutFrames;
    if (!profile.empty()) options.profileFolder = profile;

    sf::AppRunner runner(options);
    if (!runner.Start()) return 1;
    runner.Run([&](sf::Context& context) {
        sf::app::RegisterGameContent();
        sf::app::AddMetaGameManagers(context);
        context.world.CreateNode("GUIStyles")
            ->AddComponent<SetupGUIStyles>(SetupGUIStyles::Shipped(context.log));
        sf::StartNetwork(context, "");
        auto* input = context.GetService<sf::Input>();
        auto* screen = context.GetService<sf::Screen>();
        auto* renderer = context.GetService<sf::Renderer>();
        // The windows need input, screen and renderer together. Nothing is added if one of them is
        // absent or if a Gui is already registered.
        if (!context.GetService<sf::Gui>() && input && screen && renderer)
            sf::AddUiServices(context, *input, *screen, renderer->canvas());
        sf::Node* node = context.world.CreateNode("CaseTour");
        // The tour goes from the menu to the cases, back, and into a match. Without this, the
        // first scene change would take the node and its progress away.
        node->DontDestroyOnLoad();
        node->AddComponent<CaseTour>()->shots = shots;
        context.scenes.Load(2);
    });
    return g_done ? 0 : 3;
}
