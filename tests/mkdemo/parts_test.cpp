// The generator's building blocks, where a fault would spread through the whole set.
#include "game/typing/modROMAJI.h"
#include "platform/TextFile.h"
#include "tests/TempDir.h"
#include "tools/mkdemo/BmpFile.h"
#include "tools/mkdemo/DemoWriter.h"
#include "tools/mkdemo/Personality.h"
#include "tools/mkdemo/ProjectFiles.h"
#include "tools/mkdemo/Scenery.h"
#include "tools/mkdemo/SpriteSheet.h"
#include "tools/mkdemo/WordFiles.h"
#include <QBuffer>
#include <gtest/gtest.h>

TEST(MkdemoKana, RomajiAsAPlayerTypesIt) {
    const struct {
        const char* kana;
        const char* romaji;
    } cases[] = {
        {"すし", "sushi"},
        {"がっこう", "gakkou"},
        {"みかん", "mikann"},
        {"パンダ", "panda"},
        {"カレー", "kare-"},
        {"きゅうしょく", "kyuushoku"},
        {"ティラノサウルス", "thiranosaurusu"},
        {"ちゃわんむし", "chawanmushi"},
        {"マッチ", "macchi"},
        {"フェンシング", "fenshingu"},
        {"ほんや", "honnya"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KanaToRomaji(c.kana), c.romaji) << c.kana;
    }
}

TEST(MkdemoWords, ThemeSourcesAreOrderedByKeysAndRefusedWhenUnfit) {
    WordFile f = ParseWordSource("TEST", "# a comment\r\nテスト\r\n\r\nしんかんせん\r\nいぬ\r\n"
                                         "ねこ\r\n  カレー  \r\nすし\r\n");
    EXPECT_EQ(f.file, "TEST.TXT");
    EXPECT_EQ(f.title, "テスト");
    // By the keys they take; words of as many keys keep their order.
    EXPECT_EQ(f.words,
              (std::vector<std::string>{"いぬ", "ねこ", "カレー", "すし", "しんかんせん"}));
    const char* unfit[] = {
        "T\nいぬ\nねこ\nうし\nうま\n",            // four words: no five equal levels
        "T\nいぬ\nねこ\nうし\nうま\nいぬ\n",      // a word twice
        "T\nいぬ\nねこ\nうし\nうま\n雨\n",        // not kana
        "T\nいぬ\nねこ\nうし\nうま\nあめ ゆき\n", // a blank the entry cannot type
    };
    for (const char* text : unfit)
        EXPECT_THROW(ParseWordSource("BAD", text), std::runtime_error) << text;
}

// The battle prints its stage label over the background: no scene paints words there, and
// the painter refuses to (every scene is painted when the set is written).
TEST(MkdemoScenery, NoWordsWhereTheStageLabelStands) {
    QImage img(480, 240, QImage::Format_RGB32);
    QPainter p(&img);
    EXPECT_THROW(Words(p, QRectF(40, 90, 260, 40), "ことば", Qt::white), std::logic_error);
    EXPECT_NO_THROW(Words(p, QRectF(40, 44, 260, 28), "ことば", Qt::white));
    for (int s = 0; s <= int(Scene::Space); ++s)
        for (TimeOfDay t : {TimeOfDay::Day, TimeOfDay::Evening, TimeOfDay::Night})
            EXPECT_NO_THROW(DrawScene(p, Scene(s), t, 7)) << s;
    EXPECT_NO_THROW(DrawArena(p, TimeOfDay::Night, "決勝戦", 7));
}

TEST(MkdemoText, WrapKeepsLinesWithinTheWindow) {
    std::vector<std::string> lines =
        Wrap("ライバル ヘキサ博士 ヲ ハッケン。 ゼンリョク デ イキマス。", 22);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "ライバル ヘキサ博士 ヲ ハッケン。");
    EXPECT_EQ(lines[1], "ゼンリョク デ イキマス。");
    EXPECT_EQ(Wrap("みじかい", 22).size(), 1u);
    EXPECT_DOUBLE_EQ(DisplayWidth("ab漢字"), 3.0);
}

TEST(MkdemoText, TextThatCp932CannotHoldIsRefused) {
    EXPECT_EQ(StrictCp932("キー"), Cp932FromUtf8("キー"));
    EXPECT_THROW(StrictCp932("\xE2\x9D\xA4"), std::runtime_error); // a heart sign
    TempDir dir;
    DemoWriter out(dir.path);
    out.Text("A.TXT", {"一行目", "二行目"});
    EXPECT_EQ(dir.read("A.TXT"), Cp932FromUtf8("一行目\r\n二行目\r\n"));
    EXPECT_THROW(out.Text("B.TXT", {"two\nlines"}), std::runtime_error);
}

TEST(MkdemoBmp, PaletteKeepsBlackExactAndManyColoursClose) {
    QImage img(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            img.setPixel(x, y, x < 8 ? qRgb(0, 0, 0) : qRgb(x * 4, y * 4, (x + y) * 2));
    std::string bmp = EncodeBmp8(img);
    QImage back;
    ASSERT_TRUE(
        back.loadFromData(reinterpret_cast<const uchar*>(bmp.data()), int(bmp.size()), "BMP"));
    ASSERT_EQ(back.size(), img.size());
    EXPECT_EQ(back.depth(), 8);
    int worst = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            QRgb a = img.pixel(x, y), b = back.pixel(x, y);
            if (x < 8) {
                EXPECT_EQ(b & 0xFFFFFF, 0u);
            }
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 24); // 4032 colours in 255 palette entries
}

TEST(MkdemoBmp, SpriteAndMaskSplit) {
    QImage argb(10, 4, QImage::Format_ARGB32);
    argb.fill(Qt::transparent);
    argb.setPixel(2, 1, qRgba(200, 100, 50, 255));
    argb.setPixel(3, 1, qRgba(0, 0, 0, 255));     // black paint inside the sprite
    argb.setPixel(4, 1, qRgba(200, 100, 50, 40)); // faint edge: outside
    SpritePair p = SplitSprite(argb);
    EXPECT_EQ(p.mask.pixel(2, 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(p.sprite.pixel(2, 1) & 0xFFFFFF, 0xC86432u);
    EXPECT_NE(p.sprite.pixel(3, 1) & 0xFFFFFF, 0u)
        << "black inside a sprite must not read as outside";
    EXPECT_EQ(p.mask.pixel(4, 1) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(p.sprite.pixel(4, 1) & 0xFFFFFF, 0u);
    std::string one = EncodeBmp1(p.mask);
    QImage back;
    ASSERT_TRUE(
        back.loadFromData(reinterpret_cast<const uchar*>(one.data()), int(one.size()), "BMP"));
    EXPECT_EQ(back.depth(), 1);
    EXPECT_EQ(back.pixel(2, 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(back.pixel(9, 3) & 0xFFFFFF, 0xFFFFFFu);
}

// chrput moves wide cells 100 left and tall cells 100 up, and mirrors side 1 as
// x' = 480 - (x + w); the placement must land each cell where the figure belongs.
TEST(MkdemoSprites, PlacementUndoesTheCellShift) {
    auto landed = [](int pattern, CellArgs a) {
        int code = PatternCodes()[size_t(pattern - 1)];
        int x = a.x - ((code / 100) % 2 ? 100 : 0), y = a.y - (code >= 200 ? 100 : 0);
        return QRect(x, y, a.w, a.h);
    };
    // The standing cell where the battle screen itself draws it: (50, 120), 100 x 100.
    CellArgs stand = PlaceFigure(kPatStand, kHomeX, kGround);
    EXPECT_EQ(QRect(stand.x, stand.y, stand.w, stand.h), QRect(50, 120, 100, 100));
    EXPECT_EQ(landed(kPatDash, PlaceFigure(kPatDash, 100, kGround)),
              QRect(-50, 120, 200, 100)); // figure in the right half
    EXPECT_EQ(landed(kPatCheer, PlaceFigure(kPatCheer, 100, kGround)),
              QRect(50, 20, 100, 200)); // feet on the ground
    EXPECT_EQ(landed(kPatFinisher, PlaceFigure(kPatFinisher, 100, kGround)),
              QRect(0, 20, 200, 200));
    EXPECT_EQ(landed(kPatBeam, PlaceEffect(kPatBeam, 270, 166)), QRect(170, 116, 200, 100));
}

TEST(MkdemoFileList, ListsFilesAndFoldersAndRefusesNesting) {
    std::vector<std::string> lines =
        FileListLines({"A.TXT", "TEXT/X.TXT", "TEXT/Y.TXT", "WAV/SE0001.WAV"});
    EXPECT_EQ(lines,
              (std::vector<std::string>{lines[0], "0,A.TXT", "0,FILELIST.TXT", "1,TEXT", "1,WAV"}));
    EXPECT_THROW(FileListLines({"DUEL/SUB/X.BMP"}), std::runtime_error);
}
