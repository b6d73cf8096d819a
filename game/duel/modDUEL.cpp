#include "game/duel/modDUEL.h"
#include "common/modCOMMON.h"
#include "game/battle/TYPE_BATTLE.h"
#include "game/battle/modCOURSE.h"
#include "game/core/GameState.h"
#include "game/core/frmMAIN.h"
#include "game/core/modEXTRA.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/duel/modLOBBY.h"
#include "game/duel/modREFEREE.h"
#include "game/media/modMENU_Box.h"
#include "game/media/modMIDI.h"
#include "game/media/modWAVEMIX.h"
#include "game/screens/TYPE_CHRSELECT.h"
#include "game/typing/modROMAJI.h"
#include "game/typing/modSTATS.h"
#include "net/NetControl.h"
#include "net/NetLink.h"
#include "platform/Clock.h"
#include "platform/Forms.h"
#include "platform/Strings.h"
#include <algorithm>
#include <cctype>
#include <deque>
#include <memory>

tDuelStart gtDuelStart;

namespace {

// How long the versus screen stands before the host starts the battle.
constexpr double VERSUS_SECONDS = 2.0;
// How long joining may take before it is given up.
constexpr double JOIN_SECONDS = 10.0;

// The link's servicing while any screen waits (select, battle, menus): a timer of the
// window's own event loop, so that no wait of the game holds the link up.
std::unique_ptr<Timer> linkTimer;

// What the other side has sent that the session has not yet used.
struct tInbox {
    std::optional<NetSelect> select;
    std::optional<NetStart> start;
    std::deque<NetExchange> exchanges;
    std::deque<NetNewWord> newWords;
    std::deque<NetOutcome> outcomes;
    std::optional<NetRematch> rematch;
    bool bye = false;
};
tInbox inbox;

// In the select (and its wait for the other's choice): the link timer takes what arrives,
// so that the other's card shows as soon as it comes, and the card is drawn once.
bool selecting = false;
bool theirCardShown = false;

uint16_t exchangeNo = 0; // the exchange on show, as the host numbers them
tStreamEntry peerEntry;  // the guest's view of the host's typing, for the right-hand box
int64_t peerShowAt = 0;  // host time the guest's words appeared
bool lostShown = false;

void pump();
void showTheirChoice();

void startLinkTimer() {
    if (linkTimer) return;
    linkTimer = std::make_unique<Timer>(5);
    linkTimer->onTimer = [] {
        if (!selecting) return NetService(0);
        pump();
        showTheirChoice();
    };
    linkTimer->SetEnabled(true);
}

void endLink() {
    linkTimer.reset();
    NetClose();
    inbox = tInbox{};
}

bool linkLost() {
    NetState s = NetLinkState();
    return s == NetState::Lost || s == NetState::Idle || inbox.bye;
}

// Takes every message that has arrived into the inbox.
void pump() {
    NetService(0);
    while (std::optional<NetMessage> m = NetReceive()) {
        if (auto* p = std::get_if<NetSelect>(&*m))
            inbox.select = *p;
        else if (auto* p = std::get_if<NetStart>(&*m))
            inbox.start = *p;
        else if (auto* p = std::get_if<NetExchange>(&*m))
            inbox.exchanges.push_back(*p);
        else if (auto* p = std::get_if<NetNewWord>(&*m))
            inbox.newWords.push_back(*p);
        else if (auto* p = std::get_if<NetOutcome>(&*m))
            inbox.outcomes.push_back(*p);
        else if (auto* p = std::get_if<NetRematch>(&*m))
            inbox.rematch = *p;
        else if (std::holds_alternative<NetBye>(*m))
            inbox.bye = true;
    }
}

// Waits, with the window live, until `done` or the link is lost; false when lost or closing.
bool waitFor(const std::function<bool()>& done) {
    for (;;) {
        pump();
        if (done()) return true;
        if (linkLost() || gnMode == MODE_END) return false;
        DoEventsUntil(SteadySeconds() + 0.005);
    }
}

// The side a message names (0 host side, 1 guest side) as this screen's slot.
int16_t slotOf(int16_t side) {
    return NetIsHost() ? side : int16_t(1 - side);
}

// A text split into its characters, each one key of the stream.
std::vector<std::string> keysOf(const std::string& text) {
    std::vector<std::string> keys;
    for (char32_t c : ToU32(text)) keys.push_back(FromU32(std::u32string(1, c)));
    return keys;
}

// --- The remote typist: the battle's hooks. ---

void sendKeys(const std::string& keys) {
    // The guest's keys go out on the host's clock: the guest holds the clock estimate.
    int64_t at = NetIsHost() ? NetNowMicros() : NetToHostMicros(NetNowMicros());
    for (const std::string& k : keysOf(keys)) NetSendKey(at, k, exchangeNo);
    NetService(0);
}

NetStart startMessage();

void hostInitExchange() {
    // The battle has drawn its word file by now: the guest shows its title too.
    if (exchangeNo == 0) NetSend(startMessage());
    SelectWord(0);
    SelectWord(1);
    ++exchangeNo;
    int64_t ahead = RefereeShowAhead(NetRoundTripMicros(), gnTurn == 1);
    NetExchange x;
    x.nExchange = exchangeNo;
    x.nRound = uint16_t(gnRoundWin(0) + gnRoundWin(1) + 1);
    x.nKind = gnAtkKind(0);
    x.sWord[0] = gsExWord(0);
    x.sWord[1] = gsExWord(1);
    x.nShowAtHostMicros = NetNowMicros() + ahead;
    // The words wait, hidden, until both screens show them.
    ShowWord(0, "");
    ShowWord(1, "");
    frmMAIN->txtINPUT(1).SetText("");
    NetSend(x);
    NetService(0);
    waitFor([&] { return NetNowMicros() >= x.nShowAtHostMicros; });
    // Keys typed before the words appeared are the referee's to ignore, by their times.
    RefereeExchange(x.nShowAtHostMicros, x.sWord[0], x.sWord[1]);
    RefereeRoundTrip(NetRoundTripMicros());
    ShowWord(0, x.sWord[0]);
    ShowWord(1, x.sWord[1]);
}

void guestInitExchange() {
    ShowWord(0, "");
    ShowWord(1, "");
    frmMAIN->txtINPUT(1).SetText("");
    if (!waitFor([] { return !inbox.exchanges.empty(); })) return;
    NetExchange x = inbox.exchanges.front();
    inbox.exchanges.pop_front();
    exchangeNo = x.nExchange;
    gsWordTitle = inbox.start ? inbox.start->sWordTitle : gsWordTitle;
    frmMAIN->lblTITLE->SetCaption(gsWordTitle);
    int64_t showAt = NetFromHostMicros(x.nShowAtHostMicros);
    waitFor([showAt] { return NetNowMicros() >= showAt; });
    peerShowAt = x.nShowAtHostMicros;
    peerEntry = tStreamEntry{"", x.sWord[0], x.sWord[1]};
    ShowWord(0, x.sWord[1]);
    ShowWord(1, x.sWord[0]);
}

void initExchange() {
    if (NetIsHost())
        hostInitExchange();
    else
        guestInitExchange();
}

// The hit of the decided exchange, at once on both screens: the same rules on the same state
// give the same hit, and the guest then takes the host's figures as they stand.
void resolveHit() {
    CalcDamage();
}

NetOutcome outcomeNow(int16_t winner) {
    NetOutcome o;
    o.nExchange = exchangeNo;
    o.nWinner = uint8_t(winner);
    o.nWazaNo = gnWazaNo;
    // The completion that decided: the local one when it came first.
    bool local = gtRefLocal.nKind >= 0 &&
                 (gtRefRemoteClaim.nKind < 0 || gtRefLocal.nAt <= gtRefRemoteClaim.nAt);
    o.nDoneHostMicros = local ? gtRefLocal.nAt : gtRefRemoteClaim.nAt;
    for (int16_t s = 0; s <= 1; ++s) {
        o.nHP[s] = gnHP(s);
        o.nRenzoku[s] = gnRenzoku(s);
        o.nScore[s] = gnScore(s);
        o.nRevived[s] = uint8_t(gnRevived(s) != VB_FALSE);
    }
    o.nBattleEnd = uint8_t(gnBattleEnd == VB_TRUE);
    o.nRoundWinner = uint8_t(gnLRFLG == 1 ? 1 : 0);
    return o;
}

void showPeerEntry(const std::string& entry) {
    if (frmMAIN->txtINPUT(1).Text() == entry) return;
    frmMAIN->txtINPUT(1).SetText(entry);
    PlaySE(1, 1);
}

int16_t hostPoll(int16_t localDone) {
    int64_t now = NetNowMicros();
    if (localDone >= 0) RefereeLocalDone(localDone, now);
    pump();
    RefereeHeard(NetLastHeardMicros(), NetNowMicros());
    while (std::optional<NetKeyRecord> k = NetReceiveKey()) {
        int16_t what = RefereeRemoteKey(k->sKey, k->nMicros, NetNowMicros());
        if (what == STREAM_WRONG) {
            SelectWord(1);
            RefereeNewWord(1, gsExWord(1));
            NetSend(NetNewWord{exchangeNo, 1, gsExWord(1)});
        }
        showPeerEntry(gtRefRemote.sEntry);
    }
    // While the link is down nothing is judged: the other player cannot answer.
    if (NetLinkState() != NetState::Connected) return 0;
    RefereeRoundTrip(NetRoundTripMicros());
    int16_t winner = RefereeJudge(NetNowMicros());
    if (winner < 0) return 0;
    gnLRFLG = winner;
    resolveHit();
    NetSend(outcomeNow(winner));
    NetService(0);
    return 1;
}

int16_t guestPoll(int16_t) {
    pump();
    while (std::optional<NetKeyRecord> k = NetReceiveKey()) {
        if (k->nMicros < peerShowAt) continue; // the exchange before
        StreamEntryKey(peerEntry, k->sKey);
        showPeerEntry(peerEntry.sEntry);
    }
    while (!inbox.newWords.empty()) {
        NetNewWord w = inbox.newWords.front();
        inbox.newWords.pop_front();
        if (w.nExchange != exchangeNo) continue;
        int16_t slot = slotOf(w.nSide);
        ShowWord(slot, w.sWord);
        (w.nSide == 0 ? peerEntry.sOwn : peerEntry.sOther) = w.sWord;
        if (w.nSide == 0) peerEntry.sEntry.clear();
    }
    while (!inbox.outcomes.empty()) {
        NetOutcome o = inbox.outcomes.front();
        inbox.outcomes.pop_front();
        if (o.nExchange != exchangeNo) continue;
        gnLRFLG = o.nWinner == 2 ? int16_t(2) : slotOf(o.nWinner);
        resolveHit();
        // The host's figures stand.
        for (int16_t side = 0; side <= 1; ++side) {
            int16_t s = slotOf(side);
            gnHP(s) = o.nHP[side];
            gnRenzoku(s) = o.nRenzoku[side];
            gnScore(s) = o.nScore[side];
            gnRevived(s) = o.nRevived[side] ? VB_TRUE : VB_FALSE;
        }
        gnWazaNo = o.nWazaNo;
        gnBattleEnd = o.nBattleEnd ? VB_TRUE : VB_FALSE;
        return 1;
    }
    return 0;
}

int16_t poll(int16_t localDone) {
    return NetIsHost() ? hostPoll(localDone) : guestPoll(localDone);
}

void wrongEntry() {
    if (NetIsHost()) {
        SelectWord(0);
        RefereeNewWord(0, gsExWord(0));
        NetSend(NetNewWord{exchangeNo, 0, gsExWord(0)});
        NetService(0);
    } else {
        ShowWord(0, ""); // the host draws the new word
    }
}

void noHit() {} // the hit was resolved when the exchange was decided

bool lostHook() {
    return linkLost();
}

// --- The session. ---

// Tells the player once that the link is gone, and ends it.
void linkGone() {
    if (!lostShown) MsgBox("通信が切れました", MB_OKONLY);
    lostShown = true;
    endLink();
}

// The other player's choice on its panel (slot 1: each screen draws its own player on the
// left), once it has arrived. Until then that panel stays hidden.
void showTheirChoice() {
    if (theirCardShown || !inbox.select) return;
    theirCardShown = true;
    ShowChrCard(1, inbox.select->nChr, inbox.select->nSkill);
}

// Both pick their fighter, each on their own panel; the other's card appears when it arrives,
// while this player still chooses or waits.
// False when the link is lost or the window closes.
bool selectBoth() {
    inbox.select.reset();
    inbox.start.reset();
    theirCardShown = false;
    SetSelectPanel();
    LoadSE(1, "WAV\\SE0003.WAV");
    PlayMusic(3);
    VbArray<int16_t> kinds(0, 1);
    kinds(0) = KIND_HUMAN;
    kinds(1) = KIND_COURSE;
    ClearKey();
    selecting = true;
    SelectLoop(kinds, lostHook); // a link lost while this player chooses ends the select
    if (gnMode == MODE_END || linkLost()) {
        selecting = false;
        return false;
    }
    NetSelect mine;
    mine.nChr = gnSlotChr(0);
    mine.nVar = gnSlotVar(0);
    mine.nSkill = gnSlotAbl(0, 3);
    NetSend(mine);
    NetService(0);
    LobbyStatus("相手の選択を待っています");
    bool ok = waitFor([] { return inbox.select.has_value(); });
    if (ok) showTheirChoice();
    selecting = false;
    LobbyStatus("");
    StopSE(1);
    StopMidi();
    if (!ok) return false;
    gnSlotChr(1) = inbox.select->nChr;
    gnSlotVar(1) = inbox.select->nVar;
    gnSlotAbl(1, 3) = inbox.select->nSkill;
    return true;
}

// The battle as the host's options and word file give it.
NetStart startMessage() {
    NetStart s;
    for (int16_t side = 0; side <= 1; ++side) {
        s.nChr[side] = gnSlotChr(side);
        s.nVar[side] = gnSlotVar(side);
        s.nSkill[side] = gnSlotAbl(side, 3);
    }
    static const int16_t HP_OF_SETTING[] = {10, 20, 40};
    s.nHPMax = HP_OF_SETTING[std::clamp<int16_t>(gtSetting.nHP, 0, 2)];
    s.nPoint = gtSetting.nPoint;
    s.nWinsNeeded = int16_t(gtSetting.nPoint + 1);
    s.sWordTitle = gsWordTitle;
    return s;
}

// The host's options and word file rule the battle: the host sends them (again with the word
// file's title once the battle has drawn it), the guest takes them.
bool agreeStart(int16_t& savedHP) {
    savedHP = gtSetting.nHP;
    if (NetIsHost()) {
        NetStart s = startMessage();
        gnWinsNeeded = s.nWinsNeeded;
        NetSend(s);
        NetService(0);
        return !linkLost();
    }
    if (!waitFor([] { return inbox.start.has_value(); })) return false;
    const NetStart& s = *inbox.start;
    gtSetting.nHP = s.nHPMax <= 10 ? 0 : s.nHPMax >= 40 ? 2 : 1;
    gnWinsNeeded = s.nWinsNeeded;
    return true;
}

void showVersusFor(double seconds) {
    SetSelectPanel(false);
    for (int16_t s = 0; s <= 1; ++s) PutChrCard(s, gnSlotChr(s), gnSlotAbl(s, 3));
    ShowSelectPanel(true);
    double until = SteadySeconds() + seconds;
    if (NetIsHost())
        waitFor([until] { return SteadySeconds() >= until; });
    else
        waitFor([] { return inbox.start.has_value(); });
}

// One battle on the link: 0 this player won, 1 the other, -1 the link was lost.
int16_t duelBattle() {
    for (int16_t s = 0; s <= 1; ++s) LoadBattleChr(gnSlotChr(s), gnSlotVar(s), s);
    showVersusFor(VERSUS_SECONDS);
    int16_t savedHP = 0;
    if (!agreeStart(savedHP)) return -1;
    NetStreamReset();
    exchangeNo = 0;
    gnTypist = TYPIST_REMOTE;
    gtTypist.initExchange = initExchange;
    gtTypist.poll = poll;
    gtTypist.wrongEntry = wrongEntry;
    gtTypist.keys = sendKeys;
    gtTypist.calcDamage = noHit;
    gtTypist.lost = lostHook;
    gsStatsOpponent = NetPeerName();
    gnTurnLimit = 0;
    gnStage = 1;
    for (int16_t s = 0; s <= 1; ++s) {
        gnScore(s) = 0;
        gnTotalWin(s) = 0;
    }
    int16_t r = Main_Battle();
    gnTypist = TYPIST_COMPUTER;
    gtTypist = tTypistHooks{};
    gsStatsOpponent.clear();
    gtSetting.nHP = savedHP;
    return linkLost() ? -1 : r;
}

// After a battle: "もう一戦", "選びなおす" or "もどる", and the other's answer. 1 the same
// fighters again, 2 pick again, 0 back to the lobby.
int16_t askRematch() {
    VbArray<tMenuItem> items(0, 2);
    items(0) = {"もう一戦", 0, 1};
    items(1) = {"選びなおす", 0, 2};
    items(2) = {"もどる", 0, 0};
    // The next battle's options are the host's to send again: the last battle's must not
    // end the next versus screen at once (nothing of them is sent before both answered).
    inbox.start.reset();
    ClearKey();
    int16_t chosen = SelectMenu(2, 16, 16, items, MENU_ESC_CANCELS, 0);
    int16_t mine = chosen >= 0 && chosen <= 2 ? items(chosen).nCode : 0;
    NetSend(NetRematch{uint8_t(mine)});
    NetService(0);
    if (mine == 0) return 0;
    LobbyStatus("相手の返事を待っています");
    bool ok = waitFor([] { return inbox.rematch.has_value(); });
    LobbyStatus("");
    if (!ok) return inbox.rematch ? 0 : -1;
    int16_t theirs = inbox.rematch->nChoice;
    inbox.rematch.reset();
    if (theirs == 0) return 0;
    return std::max(mine, theirs);
}

// The session while the link holds: select, battle, rematch.
void session() {
    bool pick = true;
    for (;;) {
        if (pick && !selectBoth()) break;
        int16_t r = duelBattle();
        if (r == -1 || gnMode == MODE_END) break;
        gnLRFLG = r;
        ShowWinMsg();
        pump();
        if (gnMode == MODE_END) break;
        // The other player chose "もどる" while this one read the message: back quietly.
        if (inbox.rematch && inbox.rematch->nChoice == 0) {
            endLink();
            return;
        }
        if (linkLost()) break;
        int16_t again = askRematch();
        if (again == 0) {
            // Back to the lobby on purpose, by either player: no lost link to tell of.
            if (!linkLost()) {
                NetSend(NetBye{});
                NetService(0);
            }
            endLink();
            return;
        }
        if (again < 0) break;
        pick = again == 2;
    }
    if (gnMode != MODE_END && linkLost()) linkGone();
    endLink();
}

// Waits until the link is through (Connected with a clock estimate). Esc gives up.
bool waitConnected(const std::string& what, double limitSeconds) {
    LobbyStatus(what + "　(Esc でやめる)");
    double start = SteadySeconds();
    ClearKey();
    for (;;) {
        NetService(2000);
        NetState s = NetLinkState();
        if (s == NetState::Connected && NetClockReady()) break;
        if (s == NetState::Lost || s == NetState::Idle) {
            std::string why = NetLostReason();
            endLink();
            LobbyStatus("");
            MsgBox("接続できませんでした。" + (why.empty() ? "" : "\r\n" + why), MB_EXCLAMATION);
            return false;
        }
        if (LobbyEscPressed() || gnMode == MODE_END ||
            (limitSeconds > 0 && SteadySeconds() - start > limitSeconds)) {
            bool timedOut =
                gnMode != MODE_END && limitSeconds > 0 && SteadySeconds() - start > limitSeconds;
            endLink();
            LobbyStatus("");
            if (timedOut) MsgBox("接続できませんでした。", MB_EXCLAMATION);
            return false;
        }
        DoEventsUntil(SteadySeconds() + 0.01);
    }
    LobbyStatus("");
    startLinkTimer();
    lostShown = false;
    return true;
}

bool startLink(const tDuelStart& d) {
    std::string error;
    bool ok = false;
    if (d.nHow == DUEL_HOST) {
        ok = NetHost(d.nPort ? d.nPort : DuelPort(), DuelName(), error);
    } else if (d.nHow == DUEL_JOIN) {
        ok = NetJoin(d.sHost, d.nPort ? d.nPort : DuelPort(), DuelName(), error);
    } else if (d.nHow == DUEL_ROOM) {
        std::string relay = d.sRelay.empty() ? DuelRelay() : d.sRelay, host;
        uint16_t port = 0;
        if (relay.empty() || !SplitHostPort(relay, NET_RELAY_PORT, host, port)) {
            MsgBox("ルームコードで参加するには中継サーバーの設定が必要です。\r\n([Duel] Relay)",
                   MB_EXCLAMATION);
            return false;
        }
        ok = NetJoinRoom(d.sRoom, host, port, DuelName(), error);
    }
    if (!ok) {
        MsgBox("接続できませんでした。\r\n" + error, MB_EXCLAMATION);
        return false;
    }
    if (d.nHow == DUEL_HOST)
        return waitConnected(
            "対戦相手を待っています  ポート " + Str(d.nPort ? d.nPort : DuelPort()), 0);
    return waitConnected("接続しています", JOIN_SECONDS);
}

// The name for the lobby, asked the first time.
bool ensureName() {
    if (!DuelName().empty()) return true;
    std::optional<std::string> name = LobbyPrompt("あなたの名前を入力してください", "");
    if (!name || name->empty()) return false;
    SaveDuelName(*name);
    return true;
}

// Asks the lobby how to duel; false to leave the duel.
bool chooseDuel(tDuelStart& d) {
    for (;;) {
        DrawLobby();
        int16_t c = LobbyMenu();
        if (c == LOBBY_BACK || gnMode == MODE_END) return false;
        d = tDuelStart{};
        if (c == LOBBY_HOST) {
            d.nHow = DUEL_HOST;
            return true;
        }
        if (c == LOBBY_LAN) {
            std::string at = LobbyLanList(DuelDiscovery(), NET_DISCOVERY_PORT);
            if (at.empty() || !SplitHostPort(at, DuelPort(), d.sHost, d.nPort)) continue;
            d.nHow = DUEL_JOIN;
            return true;
        }
        if (c == LOBBY_ADDRESS) {
            std::optional<std::string> at =
                LobbyPrompt("ホストのアドレスを入力してください (HOST:PORT)", "");
            if (!at) continue;
            if (!SplitHostPort(*at, DuelPort(), d.sHost, d.nPort)) {
                MsgBox("アドレスが正しくありません。", MB_EXCLAMATION);
                continue;
            }
            d.nHow = DUEL_JOIN;
            return true;
        }
        if (c == LOBBY_ROOM) {
            // A fresh code to give the other player, or the code the other player gave.
            std::optional<std::string> code =
                LobbyPrompt("ルームコード (相手と同じ6文字) を入力してください", NetNewRoomCode());
            if (!code) continue;
            d.sRoom = NetRoomCode(*code);
            if (d.sRoom.empty()) {
                MsgBox("ルームコードは数字と英字の6文字です。\r\n(0 1 I L O は使いません)",
                       MB_EXCLAMATION);
                continue;
            }
            d.nHow = DUEL_ROOM;
            return true;
        }
    }
}

} // namespace

void modDUEL_Reset() {
    gtDuelStart = tDuelStart{};
    linkTimer.reset();
    inbox = tInbox{};
    selecting = false;
    theirCardShown = false;
    exchangeNo = 0;
    peerEntry = tStreamEntry{};
    peerShowAt = 0;
    lostShown = false;
    NetLink_Reset(); // a link left open (hosting, joined, the LAN list) is closed with the duel
}

bool SplitHostPort(const std::string& text, uint16_t defPort, std::string& host, uint16_t& port) {
    std::string t = Trim(text), portText;
    if (!t.empty() && t[0] == '[') {
        size_t close = t.find(']');
        if (close == std::string::npos) return false;
        host = t.substr(1, close - 1);
        std::string rest = t.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return false;
            portText = rest.substr(1);
            if (portText.empty()) return false;
        }
    } else {
        size_t colon = t.find(':');
        if (colon != std::string::npos && t.find(':', colon + 1) == std::string::npos) {
            host = t.substr(0, colon);
            portText = t.substr(colon + 1);
            if (portText.empty()) return false;
        } else {
            host = t; // no port, or a bare IPv6 address
        }
    }
    if (host.empty()) return false;
    if (portText.empty()) {
        port = defPort;
        return true;
    }
    if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(), ::isdigit))
        return false;
    long p = std::stol(portText);
    if (p < 1 || p > 65535) return false;
    port = uint16_t(p);
    return true;
}

int ParseDuelArg(int argc, char** argv, int i, tDuelStart& out, std::string& error) {
    std::string a = argv[i];
    auto next = [&](int k) -> std::string { return i + k < argc ? argv[i + k] : ""; };
    if (a == "--host") {
        out.nHow = DUEL_HOST;
        std::string p = next(1);
        if (!p.empty() && std::all_of(p.begin(), p.end(), ::isdigit)) {
            std::string host;
            if (!SplitHostPort("h:" + p, 0, host, out.nPort)) {
                error = "--host: the port must be a number from 1 to 65535";
                return -1;
            }
            return 2;
        }
        return 1;
    }
    if (a == "--join") {
        out.nHow = DUEL_JOIN;
        if (!SplitHostPort(next(1), 0, out.sHost, out.nPort) || next(1)[0] == '-') {
            error = "--join needs HOST[:PORT]";
            return -1;
        }
        return 2;
    }
    if (a == "--room") {
        out.nHow = DUEL_ROOM;
        out.sRoom = NetRoomCode(next(1));
        if (out.sRoom.empty()) {
            error = "--room needs a code of six letters or digits";
            return -1;
        }
        return 2;
    }
    if (a == "--relay") {
        std::string host;
        uint16_t port = 0;
        if (!SplitHostPort(next(1), NET_RELAY_PORT, host, port) || next(1)[0] == '-') {
            error = "--relay needs HOST[:PORT]";
            return -1;
        }
        out.sRelay = next(1);
        return 2;
    }
    return 0;
}

std::string DuelName() {
    return GetExtraSetting("Duel", "Name", "");
}

void SaveDuelName(const std::string& name) {
    SaveExtraSetting("Duel", "Name", name);
}

uint16_t DuelPort() {
    std::string host;
    uint16_t port = NET_DEFAULT_PORT;
    if (!SplitHostPort("h:" + GetExtraSetting("Duel", "Port", ""), NET_DEFAULT_PORT, host, port))
        port = NET_DEFAULT_PORT;
    return port;
}

std::string DuelRelay() {
    return Trim(GetExtraSetting("Duel", "Relay", ""));
}

std::string DuelDiscovery() {
    std::string a = Trim(GetExtraSetting("Duel", "Discovery", ""));
    return a.empty() ? NET_DEFAULT_DISCOVERY : a;
}

int16_t Main_Duel() {
    gnSubMode = MODE_DUEL;
    gnIsChallenge = VB_FALSE;
    tDuelStart d = gtDuelStart;
    gtDuelStart = tDuelStart{};
    DrawLobby();
    if (ensureName()) {
        for (;;) {
            if (d.nHow == DUEL_LOBBY && !chooseDuel(d)) break;
            DrawLobby();
            if (startLink(d)) session();
            d = tDuelStart{};
            if (gnMode == MODE_END) break;
        }
    }
    endLink();
    LobbyStatus("");
    gnSubMode = 0;
    return gnMode == MODE_END ? MODE_END : MODE_TITLE;
}
