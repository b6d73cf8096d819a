// The duel's select on the real window, with the game hosting on slot 0 of the link and a
// scripted guest on slot 1 of the same process (loopback): the guest's choice shows on the
// right-hand panel as soon as it arrives, whether this player still chooses or already waits,
// and the battle that follows is fought with it.
#include "BattleWindow.h"
#include "InputScript.h"
#include "MainWindow.h"
#include "MessageBoxes.h"
#include "common/modDATAPATH.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/core/GameState.h"
#include "game/core/TYPE_INIT.h"
#include "game/core/modEXTRA.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/duel/modDUEL.h"
#include "game/screens/TYPE_CHRSELECT.h"
#include "game/script/modMENU.h"
#include "net/NetLink.h"
#include "platform/Files.h"
#include "platform/KeyCodes.h"
#include "platform/TestSeams.h"
#include "tests/ConfigScope.h"
#include "tests/DemoFolder.h"
#include "tests/GameTest.h"
#include "tests/net/NetTest.h"
#include <gtest/gtest.h>

namespace {

// Every pixel of a layer.
std::vector<int64_t> pixels(int16_t layer) {
    Surface& s = frmMAIN->PIC(layer).surface();
    std::vector<int64_t> out;
    for (int y = 0; y < s.Height(); ++y)
        for (int x = 0; x < s.Width(); ++x) out.push_back(s.Point(x, y));
    return out;
}

// The right-hand panel's nine layers: all shown, or all hidden.
int panelShown() {
    int n = 0;
    for (int16_t i = 11; i <= 19; ++i) n += frmMAIN->PIC(i).Visible() ? 1 : 0;
    return n;
}

// What the right-hand panel looked like at one moment.
struct PanelSeen {
    bool seen = false;
    int shown = 0;          // layers of it visible
    bool cardOfChr = false; // the card layer holds that character's cell of the sheet
    std::vector<int64_t> name, info, skill;
};

struct DuelSelect : GameTest {
    ConfigScope config;
    DataScope data;
    NoMessageBoxes noBoxes;
    InputScript script;
    std::string cwd = CurrentDir();
    int16_t chr = 0, var = 1, skill = 0; // the guest's choice

    void SetUp() override {
        ASSERT_TRUE(DemoFolderWritten());
        gsDataPath = KEYDUEL_DEMO_DIR;
        SaveDataPath(gsDataPath);
        SaveExtraSetting("Duel", "Name", "host");
        SaveExtraSetting("Duel", "Discovery", "127.255.255.255");
        LoadStartup();
        LoadProject();
        LoadChrRoster();
        InitSkillNames();
        GetTextList();
        ShownMainWindow();
        LoadPicInit();
        gtSetting.nKey(0) = 2; // Enter decides
        gtSetting.nHP = 0;
        // Four fighters to pick from, as once the course has opened them.
        gnUseChr.ReDim(0, 3);
        for (int16_t i = 0; i <= 3; ++i) gnUseChr(i) = i;
        ASSERT_GE(gnUseSkill.UBound(), 1);
        // The last of each list: neither is where the select's cursors start.
        chr = gnUseChr(gnUseChr.UBound());
        skill = gnUseSkill(gnUseSkill.UBound());
        ClearKey();
    }
    void TearDown() override {
        NetLink_Reset();
        EndBattleTest(cwd);
    }

    // The guest, on link slot 1 of this process: joins once the game listens on `port`.
    static void joinWhenListening(uint16_t port, bool& joined) {
        if (joined || NetLinkState() != NetState::Listening) return;
        std::string err;
        NetUseLink(1);
        joined = NetJoin("127.0.0.1", port, "guest", err);
        NetUseLink(0);
        ASSERT_TRUE(joined) << err;
    }
    // The select: this player's panel with its "決定" (the lobby's picture is PIC(1) too).
    static bool selectShown() {
        return gnSubMode == MODE_DUEL && frmMAIN->PIC(9).Visible() && frmMAIN->PIC(1).Visible() &&
               gnTypist == TYPIST_COMPUTER;
    }

    PanelSeen look() const {
        PanelSeen p;
        p.seen = true;
        p.shown = panelShown();
        Surface& card = frmMAIN->PIC(11).surface();
        Surface& sheet = frmMAIN->PIC(101).surface();
        int x0 = 160 * (chr % 6), y0 = 220 * (chr / 6);
        p.cardOfChr = card.Width() >= 160 && card.Height() >= 220;
        for (int y = 0; y < 220 && p.cardOfChr; y += 7)
            for (int x = 0; x < 160 && p.cardOfChr; x += 5)
                p.cardOfChr = card.Point(x, y) == sheet.Point(x0 + x, y0 + y);
        p.name = pixels(14);
        p.info = pixels(15);
        p.skill = pixels(18);
        return p;
    }
    // The name, the figures and the skill of the card `seen` are those of the guest's choice:
    // the panel drawn afresh with it looks the same.
    void expectTheGuestsCard(const PanelSeen& seen) {
        ASSERT_TRUE(seen.seen);
        EXPECT_EQ(seen.shown, 9);
        EXPECT_TRUE(seen.cardOfChr);
        SetSelectPanel();
        PutChrCard(1, chr, skill);
        EXPECT_EQ(seen.name, pixels(14));
        EXPECT_EQ(seen.info, pixels(15));
        EXPECT_EQ(seen.skill, pixels(18));
    }
};

} // namespace

TEST_F(DuelSelect, TheGuestsChoiceShowsWhenItArrivesAndTheBattleUsesIt) {
    // The guest chooses while this player still chooses, or only once this player waits.
    for (bool guestFirst : {true, false}) {
        SCOPED_TRACE(guestFirst ? "the guest chooses first" : "this player chooses first");
        NetLink_Reset();
        uint16_t port = FreeUdpPort();
        gtDuelStart = tDuelStart{};
        gtDuelStart.nHow = DUEL_HOST;
        gtDuelStart.nPort = port;
        gnMode = MODE_DUEL;
        gnLoadedChrNo(1) = -1;
        bool joined = false, selectSent = false, decided = false;
        int panelAtStart = -1, panelWhileWaiting = -1;
        PanelSeen beforeDeciding;
        std::optional<NetStart> start;
        bool raced = false;
        int16_t raceChr = -1, raceVar = -1, raceSkill = -1;
        tFrmMAIN& m = *frmMAIN;
        auto press = [&m] {
            SimulateKeyDown(m.form, KEY_RETURN);
            SimulateKeyUp(m.form, KEY_RETURN);
        };
        script.everyTick = [&] {
            // The guest: joins once the game hosts, says what it chose when its turn comes.
            joinWhenListening(port, joined);
            NetUseLink(1);
            NetService(0);
            while (std::optional<NetMessage> msg = NetReceive())
                if (auto* s = std::get_if<NetStart>(&*msg)) start = *s;
            NetUseLink(0);
            bool selectUp = selectShown();
            bool waiting = m.lblNOTICE->Caption() == "相手の選択を待っています";
            auto sendSelect = [&] {
                NetUseLink(1);
                NetSend(NetSelect{chr, var, skill});
                NetService(0);
                NetUseLink(0);
                selectSent = true;
            };
            if (selectUp && !decided && gnSelDecided(0) == VB_FALSE) {
                if (panelAtStart < 0) panelAtStart = panelShown();
                if (guestFirst && !selectSent) sendSelect();
                // This player decides once the guest's card is up (or at once, when second).
                if (guestFirst && panelShown() == 0) return;
                if (guestFirst) beforeDeciding = look();
                press();
                decided = true;
            }
            if (!guestFirst && waiting && !selectSent) {
                panelWhileWaiting = panelShown();
                sendSelect();
            }
            // The battle has loaded its fighters.
            if (gnTypist == TYPIST_REMOTE && gnLoadedChrNo(1) >= 0 && !raced) {
                raced = true;
                raceChr = gnLoadedChrNo(1);
                raceVar = gnLoadedChrVar(1);
                raceSkill = gnSlotAbl(1, 3);
                // Closing: the battle's opening screen and voice go by quickly.
                UseFastClock(50);
                gnMode = MODE_END;
            }
        };
        // Bounded by the ticks: a run that stalls is closed.
        script.at(30, [] { gnMode = MODE_END; });
        EXPECT_EQ(script.run(Main_Duel), MODE_END);
        script.steps.clear();
        ResetClock();
        EXPECT_EQ(panelAtStart, 0); // nothing on the right until the guest's choice comes
        if (guestFirst) {
            expectTheGuestsCard(beforeDeciding);
        } else {
            EXPECT_EQ(panelWhileWaiting, 0);
        }
        ASSERT_TRUE(raced);
        EXPECT_EQ(raceChr, chr);
        EXPECT_EQ(raceVar, var);
        EXPECT_EQ(raceSkill, skill);
        ASSERT_TRUE(start.has_value());
        EXPECT_EQ(start->nChr[1], chr);
        EXPECT_EQ(start->nVar[1], var);
        EXPECT_EQ(start->nSkill[1], skill);
        EndBattleTest(cwd);
    }
}

// The guest leaves while this player still chooses: the select ends there and then, with
// "通信が切れました" once and nothing else, and the game is back in the lobby without a choice
// written.
TEST_F(DuelSelect, ALinkLostWhileThisPlayerChoosesEndsTheSelectAtOnce) {
    uint16_t port = FreeUdpPort();
    gtDuelStart = tDuelStart{};
    gtDuelStart.nHow = DUEL_HOST;
    gtDuelStart.nPort = port;
    gnMode = MODE_DUEL;
    const int16_t slotBefore = gnSlotChr(0);
    bool joined = false, left = false, backInLobby = false;
    std::vector<std::string> boxes;
    int16_t decidedAtBox = -1;
    SetMsgBoxResponder([&](const MsgBoxCall& c) {
        boxes.push_back(c.text);
        decidedAtBox = gnSelDecided(0);
        return int(MR_OK);
    });
    tFrmMAIN& m = *frmMAIN;
    script.everyTick = [&] {
        joinWhenListening(port, joined);
        NetUseLink(1);
        NetService(0);
        while (NetReceive()) {
        }
        if (selectShown() && !left) {
            NetClose(); // the other player closes their game: its Bye
            left = true;
        }
        NetUseLink(0);
        // The lobby's menu is up again after the box: done.
        if (!boxes.empty() && !m.PIC(9).Visible()) {
            backInLobby = true;
            gnMode = MODE_END;
        }
    };
    script.at(20, [] { gnMode = MODE_END; }); // a select that never ends is closed
    EXPECT_EQ(script.run(Main_Duel), MODE_END);
    script.steps.clear();
    ASSERT_TRUE(left);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "通信が切れました");
    EXPECT_EQ(decidedAtBox, VB_FALSE); // told before this player decided anything
    EXPECT_TRUE(backInLobby);
    EXPECT_EQ(gnSlotChr(0), slotBefore); // no choice written
}
