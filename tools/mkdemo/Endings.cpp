#include "tools/mkdemo/Endings.h"
#include "platform/Strings.h"
#include "tools/mkdemo/DemoWriter.h"
#include "tools/mkdemo/Paint.h"
#include "tools/mkdemo/Personality.h"
#include "tools/mkdemo/Portraits.h"
#include "tools/mkdemo/Rng.h"
#include "tools/mkdemo/Scenery.h"
#include "tools/mkdemo/TitleArt.h"
#include "tools/mkdemo/WordFiles.h"
#include <QLinearGradient>
#include <QPainterPath>
#include <functional>

std::vector<std::string> EndingLines(const Character& c) {
    const Speech& sp = SpeechOf(c.personality);
    const auto& e = c.ending;
    return {
        // Each line over the picture of its moment: the win in the arena, the cup at
        // home, then the evening.
        "CLS",
        "PIC 0",
        "WAIT 30",
        "CLS",
        "PIC 2",
        "MSG " + e[0],
        "WAIT 35",
        "CLS",
        "PIC 1",
        "MSG " + e[1],
        "WAIT 25",
        "MSG " + e[2] + ",BLUE",
        "WAIT 40",
        "CLS",
        "PIC 3",
        "MSG " + e[3],
        "WAIT 25",
        "MOVE 3",
        "MSG 「" + sp.victory[0] + "」,RED",
        "WAIT 40",
        "CLS",
        "PIC 3",
        "MOVE 2",
        "MSG " + c.name + "の 物語は これからも つづく……",
        "WAIT 40",
        "CLS",
        "LOGO",
        "MSGEX ＴＨＥ　ＥＮＤ,BLUE",
        "WAIT 50",
    };
}

namespace {
// "22の テーマ、2220の ことば": what the word files hold.
std::string WordCount() {
    size_t words = 0;
    for (const WordFile& f : WordFiles()) words += f.words.size();
    return std::to_string(WordFiles().size()) + "の テーマ、" + std::to_string(words) + "の ことば";
}
} // namespace

std::vector<std::string> StaffLines() {
    std::vector<std::string> v = {"CLS", "LOGO", "MSGEX スタッフ,BLUE", "WAIT 30"};
    // The makers and the parts of the game by the names the project gives them; the
    // pictures, music, voices and words of this data set are the team's, made with its
    // demo data generator.
    const std::vector<std::pair<std::string, std::vector<std::string>>> credits = {
        {"ゲームデザイン", {"KEYDUEL 開発チーム"}},
        {"プログラム", {"ゲーム本体　keyduel", "データユーティリティ　hokantool"}},
        {"キャラクター・背景", {"KEYDUEL 開発チーム", "（デモデータ生成 keyduel-mkdemo）"}},
        {"音楽・効果音・ボイス", {"KEYDUEL 開発チーム", "（デモデータ生成 keyduel-mkdemo）"}},
        {"ことばの リスト", {"KEYDUEL 開発チーム", WordCount()}},
        {"スペシャルサンクス", {"あそんでくれた あなた"}},
    };
    for (const auto& [role, who] : credits) {
        v.push_back("CLS");
        v.push_back("MOVE 3");
        v.push_back("MSGEX " + role + ",BLUE");
        for (const std::string& line : who) v.push_back("MSGEX " + line);
        v.push_back("WAIT 30");
    }
    v.insert(v.end(), {"CLS", "MOVE 2", "MSGEX 出場した ファイターたち,BLUE"});
    std::string row;
    int inRow = 0, rows = 0;
    for (const Character& c : Roster()) {
        row += (inRow ? "　" : "") + c.name;
        if (++inRow == 4) {
            v.push_back("MSGEX " + row);
            row.clear();
            inRow = 0;
            if (++rows == 4) {
                v.insert(v.end(),
                         {"WAIT 40", "CLS", "MOVE 2", "MSGEX 出場した ファイターたち,BLUE"});
                rows = 0;
            }
        }
    }
    v.insert(v.end(), {"WAIT 40", "CLS", "LOGO", "MSGEX あそんでくれて ありがとう！",
                       "MSGEX ＴＨＥ　ＥＮＤ,BLUE", "WAIT 60"});
    return v;
}

namespace {
constexpr double TILE_W = 400, TILE_H = 200;
// Tile (col, row) of an ending sheet: the backdrop, drawn at the scenery's 480 x 240 and
// scaled into the tile, then what the tile shows in front of it, both clipped to the tile.
void Tile(QPainter& p, int col, int row, const std::function<void()>& backdrop,
          const std::function<void()>& front) {
    p.save();
    p.translate(col * TILE_W, row * TILE_H);
    p.setClipRect(QRectF(0, 0, TILE_W, TILE_H));
    p.save();
    p.scale(TILE_W / 480.0, TILE_H / 240.0);
    backdrop();
    p.restore();
    front();
    p.restore();
}
} // namespace

QImage EndingSheet(const Character& c) {
    QImage img = Canvas(800, 400);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Tile 0: the logo (its top-left 356 x 72 is what LOGO shows) over the character's name.
    QLinearGradient g(0, 0, 0, 200);
    g.setColorAt(0, QColor(24, 20, 48));
    g.setColorAt(1, c.look.aura.darker(200));
    p.fillRect(QRectF(0, 0, 400, 200), g);
    DrawLogo(p, {0, 0});
    OutlinedText(p, QRectF(0, 120, 400, 40), Qt::AlignCenter,
                 QString::fromStdString("～ " + c.name + " エンディング ～"), PictureFont(22, true),
                 Qt::white, c.look.aura.darker(160), 4);
    // Tile 1: the winner with the cup at home.
    Tile(
        p, 1, 0, [&] { DrawScene(p, c.scene, TimeOfDay::Day, uint64_t(c.no)); },
        [&] {
            DrawStanding(p, c, {170, 190}, 1.6, PoseId::Cheer);
            QPainterPath cup;
            cup.moveTo(250, 120);
            cup.lineTo(290, 120);
            cup.quadTo(290, 150, 274, 156);
            cup.lineTo(274, 170);
            cup.lineTo(284, 176);
            cup.lineTo(256, 176);
            cup.lineTo(266, 170);
            cup.lineTo(266, 156);
            cup.quadTo(250, 150, 250, 120);
            p.setPen(QPen(QColor(120, 80, 10), 2));
            p.setBrush(QColor(245, 200, 60));
            p.drawPath(cup);
        });
    // Tile 2: the arena at night, confetti falling.
    Tile(
        p, 0, 1, [&] { DrawArena(p, TimeOfDay::Night, "優勝", uint64_t(700 + c.no)); },
        [&] {
            DrawStanding(p, c, {200, 196}, 1.7, PoseId::Victory);
            Rng rng(800 + uint64_t(c.no));
            for (int i = 0; i < 50; ++i) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor::fromHsv(rng.Int(0, 359), 160, 255));
                p.drawRect(QRectF(rng.Range(0, 400), rng.Range(0, 200), 5, 3));
            }
        });
    // Tile 3: walking on into the evening.
    Tile(
        p, 1, 1, [&] { DrawScene(p, c.scene, TimeOfDay::Evening, uint64_t(c.no) + 50); },
        [&] {
            DrawStanding(p, c, {230, 190}, 1.5, PoseId::Step);
        });
    return img;
}

void WriteEndings(DemoWriter& out, const std::string& folder) {
    for (const Character& c : Roster()) {
        std::string base = folder + "/END" + ZeroPad(c.no, 2);
        out.Text(base + ".TXT", EndingLines(c));
        WritePicture(out, base + ".BMP", EndingSheet(c));
    }
    out.Text(folder + "/STAFF.TXT", StaffLines());
}
