// The players' select panels and the character card drawn on them.
#include "common/modCOMMON.h"
#include "game/core/frmMAIN.h"
#include "game/data/TYPE_CHRDATA.h"
#include "game/media/modGRAPHIC.h"
#include "game/screens/TYPE_CHRSELECT.h"
#include "game/screens/modLAYERS.h"
#include "platform/Forms.h"
#include "platform/Strings.h"

namespace {
constexpr uint32_t RED = 0x0000FF, BLUE = 0xFF0000, WHITE = 0xFFFFFF, BLACK = 0x000000;
constexpr uint32_t PANEL_BACK = 0xFF8080; // light blue behind the cleared layers
constexpr int PANEL_STEP = 380;           // player 2's panel is this far to the right
constexpr int CARD_W = 160, CARD_H = 220, CARDS_PER_ROW = 6;

// Layers of a panel, relative to 10p, in the order they are laid out.
enum PanelLayer : int16_t {
    L_CARD = 1,
    L_PREV_CHR = 2,
    L_NEXT_CHR = 3,
    L_NAME = 4,
    L_INFO = 5,
    L_PREV_SKILL = 6,
    L_NEXT_SKILL = 7,
    L_SKILL = 8,
    L_DECIDE = 9,
};
enum class Look { Card, Arrow, Text, Info, Button };
struct PanelPart {
    PanelLayer layer;
    int left, top, width, height;
    Look look;
    const char* text;
};
constexpr PanelPart PANEL[] = {
    {L_CARD, 20, 10, 160, 220, Look::Card, ""},
    {L_PREV_CHR, 20, 240, 24, 20, Look::Arrow, "＜"},
    {L_NAME, 44, 240, 112, 20, Look::Text, ""},
    {L_NEXT_CHR, 156, 240, 24, 20, Look::Arrow, "＞"},
    {L_INFO, 20, 260, 160, 100, Look::Info, ""},
    {L_PREV_SKILL, 20, 360, 24, 20, Look::Arrow, "↑"},
    {L_SKILL, 44, 360, 112, 20, Look::Text, ""},
    {L_NEXT_SKILL, 156, 360, 24, 20, Look::Arrow, "↓"},
    {L_DECIDE, 80, 380, 40, 20, Look::Button, "決定"},
};

PictureBox& panelLayer(int16_t player, PanelLayer layer) {
    return frmMAIN->PIC(10 * player + layer);
}

// Shows or hides one player's panel as it is drawn.
void showPanel(int16_t player, bool show) {
    for (const PanelPart& part : PANEL) panelLayer(player, part.layer).SetVisible(show);
}

// A text cell at size 9 holding one line.
void putTextCell(PictureBox& pic, const std::string& text) {
    InitTextCell(pic, 9);
    pic.surface().Print(text);
    pic.Refresh();
}
} // namespace

void SetSelectPanel(std::optional<bool> show, std::optional<bool> keep) {
    if (!keep) {
        ClearLayers(PANEL_BACK);
        for (int n = 0; n <= 20; ++n) frmMAIN->PIC(n).SetBorder(false);
    }
    for (int16_t p = 0; p <= 1; ++p) {
        int x0 = PANEL_STEP * p;
        for (const PanelPart& part : PANEL) {
            PictureBox& pic = panelLayer(p, part.layer);
            pic.Move(x0 + part.left, part.top, part.width, part.height);
            switch (part.look) {
            case Look::Card: break;
            case Look::Info: pic.SetBackColor(BLACK); break;
            case Look::Text: InitTextCell(pic); break;
            case Look::Arrow:
            case Look::Button:
                if (part.look == Look::Button) pic.SetBackColor(BLUE);
                InitTextCell(pic);
                pic.SetForeColor(part.look == Look::Arrow ? RED : WHITE);
                pic.surface().Print(part.text);
                break;
            }
        }
    }
    ShowSelectPanel(show.value_or(false));
}

void ShowSelectPanel(bool show) {
    for (int16_t p = 0; p <= 1; ++p) showPanel(p, show);
}

void ShowChrCard(int16_t player, int16_t chr, int16_t skill) {
    PutChrCard(player, chr, skill);
    showPanel(player, true);
}

void PutChrCard(int16_t player, int16_t chr, int16_t skill) {
    // A player, character or skill number out of range leaves the rest of the card undrawn.
    Try([&] {
        // The sheet holds six cards a row, in character order.
        PictureBox& card = panelLayer(player, L_CARD);
        BitBlt(card.surface(), 0, 0, CARD_W, CARD_H, frmMAIN->PIC(101).surface(),
               CARD_W * (chr % CARDS_PER_ROW), CARD_H * (chr / CARDS_PER_ROW), ROP_COPY);
        card.Refresh();

        putTextCell(panelLayer(player, L_NAME), gsRosterName(chr));

        PictureBox& info = panelLayer(player, L_INFO);
        Surface& s = info.surface();
        info.Cls();
        SetFont(int16_t(10 * player + L_INFO), 10);
        const std::string labels = "POW DEX MAG ";
        for (int i = 0; i <= 2; ++i) {
            info.SetForeColor(WHITE);
            s.currentX = 5;
            s.currentY = 30 + 12 * i;
            s.Print(Mid(labels, 4 * i + 1, 4));
        }
        for (int i = 0; i <= 2; ++i) {
            s.currentX = 34;
            s.currentY = 30 + 12 * i;
            info.SetForeColor(BLUE);
            s.Print(StringOf(gnRosterAbl(chr, i), "★"));
        }
        int w = s.Width(), h = s.Height();
        s.Box(1, 1, w - 1, h - 1, WHITE);
        s.Box(2, 2, w - 2, h - 2, WHITE);
        info.Refresh();

        putTextCell(panelLayer(player, L_SKILL), gsSkillName(skill));
    });
}
