/*
 * Puts the lobby on the main form: the title picture with the player's name, a menu, the list of
 * LAN hosts, a text prompt and a status label. The menus block inside SelectMenu, and the prompt
 * runs its own event loop until it is answered. All of them keep no state between calls but share
 * the form and the key queue, which the menu and the prompt clear before they start. The LAN list
 * and the prompt also end when gnMode becomes MODE_END.
 */
#include "game/duel/modLOBBY.h"
#include "common/modCOMMON.h"
#include "game/core/GameState.h"
#include "game/core/frmMAIN.h"
#include "game/duel/modDUEL.h"
#include "game/media/modGRAPHIC.h"
#include "game/media/modMENU_Box.h"
#include "game/screens/modTitle.h"
#include "net/NetLink.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/KeyCodes.h"
#include "platform/Strings.h"
#include <memory>

namespace {
constexpr uint32_t STATUS_COLOUR = 0x00FFFF;
constexpr int16_t MENU_LEFT = 16, MENU_TOP = 16;
} // namespace

void DrawLobby() {
    InitGamen();
    frmMAIN->PIC(1).LoadPicture(FindPicFile(PathJoin(gsDataPath, gsProject + "\\TITLE.BMP")));
    SetFont(1, 12);
    // Above the menu box, left of the logo.
    PrintOutlined("～ネット対戦～ " + DuelName(), MENU_LEFT + 4, MENU_TOP + 14, 0xFFFFFF, 1);
    frmMAIN->PIC(1).Refresh();
    LobbyStatus("");
}

void LobbyStatus(const std::string& text) {
    Label& l = *frmMAIN->lblNOTICE;
    l.SetForeColor(STATUS_COLOUR);
    l.SetCaption(text);
    l.SetVisible(!text.empty());
    l.ZOrder(Z_FRONT);
}

bool LobbyEscPressed() {
    bool esc = false;
    // Empties the whole queue rather than stopping at Esc, so other keys waiting there are lost
    // too.
    for (int16_t key; (key = TakeKeyPress()) != 0;) esc = esc || key == KEY_ESCAPE;
    return esc;
}

int16_t LobbyMenu() {
    VbArray<tMenuItem> items(0, 4);
    items(0) = {"ホストになる", 0, LOBBY_HOST};
    items(1) = {"LANのホストに参加", 0, LOBBY_LAN};
    items(2) = {"アドレスで参加", 0, LOBBY_ADDRESS};
    items(3) = {"ルームコードで参加", 0, LOBBY_ROOM};
    items(4) = {"もどる", 0, LOBBY_BACK};
    ClearKey();
    int16_t chosen = SelectMenu(2, MENU_LEFT, MENU_TOP + 40, items, MENU_ESC_CANCELS, 0);
    // SelectMenu gives a row index, not a code; a negative result, such as a cancel, counts as
    // going back.
    if (chosen < 0 || chosen > items.UBound()) return LOBBY_BACK;
    return items(chosen).nCode;
}

std::string LobbyLanList(const std::string& discovery, uint16_t port) {
    NetLanStart(discovery, port);
    std::string chosen;
    int16_t cursor = 0;
    LobbyStatus("LANのホストをさがしています");
    // The menu is shown again every second with the hosts heard by then; the cursor stays.
    while (gnMode != MODE_END) {
        NetService(0);
        std::vector<NetLanHost> hosts = NetLanHosts();
        // One row more than there are hosts: with 2 hosts the rows are 0 to 2, and row 2 is the
        // way back.
        VbArray<tMenuItem> items(0, int32_t(hosts.size()));
        for (size_t i = 0; i < hosts.size(); ++i)
            items(int32_t(i)) = {hosts[i].sName, 0, int16_t(i)};
        items(int32_t(hosts.size())) = {"もどる", 0, -1};
        // The list can shrink between passes: a cursor on row 3 moves to row 1 when one host is
        // left.
        if (cursor > items.UBound()) cursor = int16_t(items.UBound());
        int16_t r = SelectMenu(2, MENU_LEFT, MENU_TOP + 40, items, MENU_ESC_CANCELS, 0, cursor, 1);
        if (r == MENU_TIMEOUT) {
            // Carries the highlighted row into the next pass; a negative index means no row, so
            // the top one is taken.
            cursor = gnMouseIndex < 0 ? 0 : gnMouseIndex;
            continue;
        }
        // The index fits because hosts is this pass's own copy, the one the rows were built from.
        if (r >= 0 && r < int16_t(hosts.size())) chosen = hosts[size_t(r)].sAddress;
        break;
    }
    NetLanStop();
    LobbyStatus("");
    return chosen;
}

std::optional<std::string> LobbyPrompt(const std::string& question, const std::string& initial) {
    tFrmMAIN& m = *frmMAIN;
    auto label = std::make_unique<Label>(&m.form);
    label->Move(120, 150, 340, 20);
    label->SetBackColor(0x000000);
    label->SetForeColor(0xFFFFFF);
    label->SetCaption(question);
    auto box = std::make_unique<TextBox>(&m.form);
    box->Move(120, 174, 340, 24);
    box->SetText(initial);
    bool entered = false, cancelled = false;
    box->onEnter = [&entered] { entered = true; };
    box->onKeyPress = [&cancelled](const KeyEvent& e) {
        if (e.key == KEY_ESCAPE) cancelled = true;
        return e.key == KEY_ESCAPE;
    };
    label->ZOrder(Z_FRONT);
    box->ZOrder(Z_FRONT);
    box->SetFocus();
    ClearKey();
    while (!entered && !cancelled && gnMode != MODE_END) {
        DoEventsUntil(SteadySeconds() + 0.05);
        // Esc may reach the box's handler or the key queue, so both are watched.
        if (LobbyEscPressed()) cancelled = true;
    }
    std::string text = Trim(box->Text());
    ClearKey();
    // Esc wins over Enter if both came in one pass. Enter on an empty box gives "", not nullopt.
    if (!entered || cancelled) return std::nullopt;
    return text;
}
