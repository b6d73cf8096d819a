/*
 * Builds the two story scripts as lists of command lines and draws the pictures they show. Small
 * helpers format the commands, so the stories read as a sequence of loads, scenes and spoken
 * lines. Pictures are tied to the scripts by number: the number that a script loads is also the
 * one in the file name. The stories depend on each other through a flag, set in the first
 * according to whether the player heard the rules and tested in the last. WriteStories puts both
 * scripts and all their pictures into one folder.
 */
#include "tools/mkdemo/Stories.h"
#include "platform/Strings.h"
#include "tools/mkdemo/DemoWriter.h"
#include "tools/mkdemo/MusicList.h"
#include "tools/mkdemo/Paint.h"
#include "tools/mkdemo/Portraits.h"
#include "tools/mkdemo/Rng.h"
#include "tools/mkdemo/Scenery.h"
#include <QPainterPath>
#include <cmath>

namespace {

// Who appears in the stories.
constexpr int kHost = kStoryHost, kChampion = kStoryChampion, kChallenger = kStoryChallenger;
// Story picture numbers.
enum {
    // The number forms the file name, 101 giving CG0101.BMP. A new picture also needs an entry in
    // StoryPictures, a drawing in WriteStories and a Load in the script that shows it.
    kCgVenue = 1,
    kCgFinal = 2,
    kCgHost = 101,
    kCgChampion = 102,
    kCgChallenger = 103,
    kCgBunting = 201,
    kCgSpotlights = 202
};
// Picture slots: 2 background, 3 work buffer; character pictures and overlays in slots
// whose surface and the one after it (the mask) are free during a story.
enum {
    // A slot holds its picture from the Load onwards, so a script must load a slot before a Scene
    // names it.
    kSlotBack = 2,
    kSlotWork = 3,
    kSlotHost = 6,
    kSlotChampion = 7,
    kSlotOverlay = 12,
    kSlotChallenger = 14
};
// Flags the stories share: the player heard the rules; the host took over the course.
constexpr int kFlagRules = 201, kFlagHostFights = 202;

std::string N(long v) {
    return Str(v);
}
// Each side takes a picture slot and a frame number from 0 to 2. Slot -1 leaves that place empty,
// and as overlay it shows none. Scene(1, 6, 0, -1, 0, 12) becomes "advchrset 1,6,0,-1,0,2,12,3".
std::string Scene(int front, int left, int leftFrame, int right, int rightFrame, int overlay) {
    return "advchrset " + N(front) + "," + N(left) + "," + N(leftFrame) + "," + N(right) + "," +
           N(rightFrame) + "," + N(kSlotBack) + "," + N(overlay) + "," + N(kSlotWork);
}
// A line of the message window; `side` 0 puts the window on the left.
std::string Say(int side, const std::string& a, const std::string& b = "",
                const std::string& c = "", bool hide = false) {
    // Commas separate the arguments, so the text must not contain an ASCII comma; the lines use
    // the full-width one. Unused lines stay as empty fields: Say(1, "A") gives "advmsgbox
    // 1,0,A,,". The stories set hide on the last line before they end or go into a battle.
    return "advmsgbox " + N(side) + "," + (hide ? "1," : "0,") + a + "," + b + "," + c;
}
std::string Narrate(const std::string& a, const std::string& b = "", const std::string& c = "") {
    return "msg 0,12," + a + "," + b + "," + c + ",1,0";
}
// mask must be true for the pictures that WriteStories writes with a mask: Load(6, 101, true)
// gives "gload 6,101,0,1".
std::string Load(int slot, int picture, bool mask) {
    return "gload " + N(slot) + "," + N(picture) + ",0," + (mask ? "1" : "0");
}

// The labels of the stories, in the order of their no lines: the game numbers labels by
// that order, and the course starts a story at label 1, its opening.
enum Story1Label { kS1Opening = 1, kS1Rules, kS1NoRules, kS1Champion };
// These values are positions, not free names: inserting a no line in the script means inserting
// its label at the same place here, or later jumps land on the wrong part.
enum Story4Label {
    kS4Opening = 1,
    kS4RulesHeard,
    kS4NoRules,
    kS4Rival,
    kS4ToFinal,
    kS4HostFights,
    kS4HostWon,
    kS4HostLost
};
std::string Label(int n) {
    return "no " + N(n);
}

// The lines below are written for their windows: 16 full-width characters a line in the
// message window (260 pixels at text size 11), 19 in the narration (320 pixels at 12).
std::vector<std::string> Story1() {
    // The choice branches to the rules or past them, and both ways meet at kS1Champion. The goto
    // after the rules keeps that branch from running on into the other answer. Each branch writes
    // kFlagRules, 1 or 0, so a value left from an earlier game can't survive. The champion's
    // picture is loaded just before his entrance, and the Scene after his lines uses -1 to clear
    // his place again.
    return {
        Label(kS1Opening),
        "ginit 1",
        "midi 0," + N(kMusicStory),
        "midi 1,0",
        Load(kSlotBack, kCgVenue, false),
        Load(kSlotHost, kCgHost, true),
        Load(kSlotOverlay, kCgBunting, true),
        Scene(1, -1, 0, -1, 0, kSlotOverlay),
        Narrate("タイピング大会「キーデュエル杯」。", "今年も 腕じまんの 打ち手たちが",
                "会場に 集まってきた。"),
        "msgbox 0,0,0,0,0,0",
        Scene(1, kSlotHost, 0, -1, 0, kSlotOverlay),
        Say(1, "こんにちは！", "わたしは 司会の ミコト。", "キーデュエル杯へ ようこそ！"),
        Scene(1, kSlotHost, 1, -1, 0, kSlotOverlay),
        Say(1, "この 大会では、ことばを 打つ", "速さと 正確さで 勝負するんだよ。"),
        "select ミコト「ルールを 説明しようか？」,うん、聞かせて！,だいじょうぶ、知ってる,," +
            N(kS1Rules) + "," + N(kS1NoRules) + ",0,0",
        Label(kS1Rules),
        "flg " + N(kFlagRules) + ",1",
        Say(1, "画面に 出た ことばを", "ローマ字で 打って、", "Enterキーで 決定！"),
        Say(1, "先に 打てた ほうが", "攻撃できるよ。"),
        Say(1, "相手の ことばを 先に 打てば、", "その 攻撃を ふせげるんだ。"),
        Say(1, "攻撃は パワー、テクニック、", "マジックの じゅんばんで くるよ。",
            "連続で 当てれば コンボだよ！"),
        "goto " + N(kS1Champion),
        Label(kS1NoRules),
        "flg " + N(kFlagRules) + ",0",
        Scene(1, kSlotHost, 2, -1, 0, kSlotOverlay),
        Say(1, "さすが！", "それなら 話は はやいね。"),
        "goto " + N(kS1Champion),
        Label(kS1Champion),
        Load(kSlotChampion, kCgChampion, true),
        "wave 0,4,-1,13",
        "wave 1,4,0,0",
        Scene(0, kSlotHost, 2, kSlotChampion, 0, kSlotOverlay),
        Say(1, "ふはは、今年も 余が 優勝を", "いただく。 挑戦者ども、",
            "せいぜい 楽しませてくれ。"),
        Say(0, "カイザー様……！", "前回の 王者だよ。", "決勝まで 勝てば 会えるはず！"),
        Scene(1, kSlotHost, 1, -1, 0, kSlotOverlay),
        Say(1, "さあ、第一試合の はじまりだよ！", "がんばってね！", "", true),
        "midi 2,0",
        "end",
    };
}

std::vector<std::string> Story4() {
    // The last two arguments are the labels to continue at: kS4HostWon after a win and kS4HostLost
    // after a defeat.
    const std::string battle = "battle 4,2,0," + N(kHost) + ",0,," + N(kChallenger) + ",1,," +
                               N(kS4HostWon) + "," + N(kS4HostLost);
    // Greets the player according to kFlagRules, then lets them choose who fights. Each choice
    // sets kFlagHostFights, and the first ends the story at once, so the battle is reached only
    // through the second. The two result parts begin with ginit 1 and load the pictures they need
    // again; they load no overlay, so their scenes pass -1. Every path needs its own end line,
    // otherwise it would run on into the next label.
    return {
        Label(kS4Opening),
        "ginit 1",
        "midi 0," + N(kMusicStory),
        "midi 1,0",
        Load(kSlotBack, kCgFinal, false),
        Load(kSlotHost, kCgHost, true),
        Load(kSlotChampion, kCgChampion, true),
        Load(kSlotChallenger, kCgChallenger, true),
        Load(kSlotOverlay, kCgSpotlights, true),
        Scene(1, -1, 0, -1, 0, kSlotOverlay),
        Narrate("ついに 決勝戦。", "夜の リングを スポットライトが", "てらしている。"),
        "msgbox 0,0,0,0,0,0",
        Scene(1, kSlotHost, 1, -1, 0, kSlotOverlay),
        "chkflg " + N(kFlagRules) + "," + N(kS4RulesHeard) + "," + N(kS4NoRules),
        Label(kS4RulesHeard),
        Say(1, "ここまで 来たね！", "ルールは もう ばっちりだね。"),
        "goto " + N(kS4Rival),
        Label(kS4NoRules),
        Say(1, "ここまで 来たね！", "説明なしで 勝ちあがるなんて、", "すごい！"),
        "goto " + N(kS4Rival),
        Label(kS4Rival),
        "wave 0,4,-1,13",
        "wave 1,4,0,0",
        Scene(0, kSlotHost, 2, kSlotChampion, 0, kSlotOverlay),
        Say(1, "待ちかねたぞ、挑戦者よ。", "この カイザーの 玉座は", "だれにも ゆずらぬ。"),
        Scene(1, kSlotHost, 2, kSlotChallenger, 2, kSlotOverlay),
        Say(1, "待った！ 王に 挑む 前に、", "この クロウが 相手だ。"),
        Scene(1, kSlotHost, 1, kSlotChallenger, 0, kSlotOverlay),
        Say(0, "クロウくん！？ ……よーし、", "ここは わたしが 相手を するよ！"),
        "select ミコト「どうする？」,このまま 決勝へ すすむ,ミコトに まかせる（ミコトで "
        "戦う）,," +
            N(kS4ToFinal) + "," + N(kS4HostFights) + ",0,0",
        Label(kS4ToFinal),
        "flg " + N(kFlagHostFights) + ",0",
        Say(0, "わかった！ 決勝、がんばってね！", "", "", true),
        "midi 2,0",
        "end",
        Label(kS4HostFights),
        "flg " + N(kFlagHostFights) + ",1",
        Say(0, "ここからは わたしが 戦うね！", "キーボード、借りるよ！", "", true),
        "midi 2,0",
        battle,
        Label(kS4HostWon),
        "ginit 1",
        Load(kSlotBack, kCgFinal, false),
        Load(kSlotHost, kCgHost, true),
        Load(kSlotChallenger, kCgChallenger, true),
        Scene(1, kSlotHost, 1, kSlotChallenger, 2, -1),
        Say(0, "やったー！ 勝ったよ！", "決勝も この ちょうしで いくよ！", "", true),
        "end",
        Label(kS4HostLost),
        "ginit 1",
        Load(kSlotBack, kCgFinal, false),
        Load(kSlotHost, kCgHost, true),
        Load(kSlotChallenger, kCgChallenger, true),
        Scene(1, kSlotHost, 2, kSlotChallenger, 1, -1),
        Say(0, "うう、負けちゃった……。", "でも 決勝は あきらめないよ！", "", true),
        "end",
    };
}

// A character picture: three frames of 160 x 220 side by side, facing right in the top
// row (for the left place of a scene) and facing left in the second row.
QImage Frames(int chr) {
    // chr is an index into the roster, not the fighter's number no.
    const Character& c = Roster()[size_t(chr)];
    QImage img(480, 440, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // The order fixes the frame numbers used in Scene: 0 normal, 1 happy, 2 shouting.
    const Face faces[3] = {Face::Normal, Face::Happy, Face::Shout};
    for (int row = 0; row < 2; ++row)
        for (int f = 0; f < 3; ++f) {
            p.save();
            if (row == 1) {
                // Mirrors the frame within its own 160 pixels: x becomes 320 * f + 160 - x, so in
                // frame 1 the point 166 moves to 314 and stays between 160 and 320. Flipping about
                // the image edge instead would swap frames 0 and 2.
                p.translate(160 * f + 160, 0);
                p.scale(-1, 1);
                p.translate(-160 * f, 0);
            }
            // Leaves 6 pixels free at each side, equal so that the mirrored copy lines up, and 8
            // at the top. The bust reaches the bottom edge of its frame.
            DrawBust(p, c, QRectF(160 * f + 6, 220 * row + 8, 148, 212), faces[f],
                     f == 1 ? PoseId::Victory : PoseId::Stand);
            p.restore();
        }
    return img;
}

// The venue's decoration over a scene: garlands of pennants and confetti at the top.
QImage Bunting() {
    QImage img(480, 240, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor flags[] = {QColor(240, 80, 70), QColor(250, 200, 50), QColor(80, 180, 240),
                            QColor(110, 200, 110)};
    for (int row = 0; row < 2; ++row) {
        double y0 = 4 + row * 18;
        p.setPen(QPen(QColor(60, 50, 60), 1.5));
        for (int i = 0; i < 16; ++i) {
            // The sag runs 0, 5.7, 8, 5.7 and repeats, so four pennants hang as one garland 128
            // pixels wide. The second row is shifted half a pennant's spacing to the left to fill
            // the gaps of the first.
            double x = i * 32 - row * 16, sag = 8 * std::sin(M_PI * (i % 4) / 4.0);
            p.setBrush(flags[(i + row) % 4]);
            p.drawPolygon(QPolygonF(
                {QPointF(x, y0 + sag), QPointF(x + 26, y0 + sag), QPointF(x + 13, y0 + sag + 18)}));
        }
    }
    // A fixed seed scatters the confetti the same way in each run.
    Rng rng(201);
    for (int i = 0; i < 40; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(flags[i % 4]);
        p.save();
        p.translate(rng.Range(0, 480), rng.Range(40, 180));
        p.rotate(rng.Range(0, 180));
        p.drawRect(QRectF(-3, -1.5, 6, 3));
        p.restore();
    }
    return img;
}

// Spotlight rims and sparkles for the final.
QImage Spotlights() {
    QImage img(480, 240, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The lamps mirror each other about the middle of the 480 pixel picture.
    for (double x : {30.0, 450.0}) {
        p.setPen(QPen(QColor(40, 40, 50), 2));
        p.setBrush(QColor(70, 70, 84));
        p.drawRoundedRect(QRectF(x - 18, 2, 36, 22), 6, 6);
        p.setBrush(QColor(255, 250, 200));
        p.drawEllipse(QPointF(x, 20), 12, 6);
    }
    Rng rng(202);
    for (int i = 0; i < 16; ++i) {
        QPointF c(rng.Range(10, 470), rng.Range(30, 120));
        double r = rng.Range(4, 8);
        QPainterPath star;
        for (int k = 0; k < 8; ++k) {
            // Eight corners 45 degrees apart, with the odd ones pulled in to 0.3 of the radius,
            // make a star with four points.
            double a = k * M_PI / 4;
            QPointF q = c + QPointF(std::cos(a), std::sin(a)) * (k % 2 ? r * 0.3 : r);
            if (k == 0)
                star.moveTo(q);
            else
                star.lineTo(q);
        }
        star.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 246, 180));
        p.drawPath(star);
    }
    return img;
}

std::string CgName(const std::string& folder, int n) {
    return folder + "/CG" + ZeroPad(n, 4) + ".BMP";
}

} // namespace

std::vector<std::string> StoryScript(int number) {
    // Any number other than 1 gives the final's story, so callers should pass only 1 or 4.
    return number == 1 ? Story1() : Story4();
}

const std::vector<StoryPicture>& StoryPictures() {
    // The second value says whether the picture has a mask. It must match the choice between
    // WritePicture and WriteMaskedPicture below and the mask argument in the scripts.
    static const std::vector<StoryPicture> v = {
        {kCgVenue, false},     {kCgFinal, false},  {kCgHost, true},      {kCgChampion, true},
        {kCgChallenger, true}, {kCgBunting, true}, {kCgSpotlights, true}};
    return v;
}

void WriteStories(DemoWriter& out, const std::string& folder) {
    out.Text(folder + "/STORY01.TXT", Story1());
    out.Text(folder + "/STORY04.TXT", Story4());
    // The backgrounds fill the whole scene and need no mask; the characters and overlays are laid
    // over them and do.
    WritePicture(out, CgName(folder, kCgVenue),
                 ArenaPicture(TimeOfDay::Day, "キーデュエル杯", 301));
    WritePicture(out, CgName(folder, kCgFinal), ArenaPicture(TimeOfDay::Night, "決勝戦", 302));
    WriteMaskedPicture(out, CgName(folder, kCgHost), Frames(kHost));
    WriteMaskedPicture(out, CgName(folder, kCgChampion), Frames(kChampion));
    WriteMaskedPicture(out, CgName(folder, kCgChallenger), Frames(kChallenger));
    WriteMaskedPicture(out, CgName(folder, kCgBunting), Bunting());
    WriteMaskedPicture(out, CgName(folder, kCgSpotlights), Spotlights());
}
