/*
 * Builds the manual page as one string and hands it to the DemoWriter. Fixed HTML sits in raw
 * string literals, and the number of fighters and two tables are streamed in between, so a tag
 * opened in one piece may be closed in the next. Only the fighter count is computed, from
 * Roster(); skill effects, option values and key names are typed here and must be kept in step
 * with the game by hand. A last pass turns the line ends into CR LF.
 */
#include "tools/mkdemo/Manual.h"
#include "tools/mkdemo/DemoWriter.h"
#include "tools/mkdemo/Roster.h"
#include <sstream>

namespace {

// Each pair is a skill name and its effect, and the rows appear on the page in this order. The
// strings are streamed as they are, without escaping, so an ampersand or a less-than sign in them
// must be written as an HTML entity.
const char* kSkills[][2] = {
    {"サムライマイト", "相手の ことばを 先に 打って 攻撃を ふせぐと、コンボが ひとつ ふえます。"},
    {"コンボアタック", "攻撃が 当たるたびに コンボが ２つずつ ふえます。"},
    {"リザレクション", "バトルで 一度だけ、たおされても 体力０の まま 立ちあがります。"},
    {"火事場パワー",
     "体力が 最大の ５分の１より 少ないと、コンボの 分だけ ダメージが さらに ふえます。"},
    {"スーパーアーマー", "相手の コンボが ダメージに 上乗せされません。"},
    {"スピードスター", "コンボは いつも −１。そのかわり ことばが やさしく なります。"},
    {"オウガパワー", "コンボが いつも ２。ダメージは 大きいけれど、ことばは むずかしく なります。"},
    {"ポジティヴ", "体力が 半分以下の ときは、攻撃されても コンボが なくなりません。"},
    {"マイペース", "バトルの 音楽が 自分の テーマ曲に なります。"},
};

// The first string heads the row and the other five fill its cells. A gap is an empty string, not
// a shorter row: in the や row the second and fourth cells are blank, which keeps ゆ in the う column
// and よ in the お column. A row with fewer strings would end in null pointers, which must not be
// streamed. The わ row and the last two rows do not follow the vowel order of the columns.
const char* kRomaji[][6] = {
    {"あ行", "あ a", "い i", "う u", "え e", "お o"},
    {"か行", "か ka", "き ki", "く ku", "け ke", "こ ko"},
    {"さ行", "さ sa", "し shi / si", "す su", "せ se", "そ so"},
    {"た行", "た ta", "ち chi / ti", "つ tsu / tu", "て te", "と to"},
    {"な行", "な na", "に ni", "ぬ nu", "ね ne", "の no"},
    {"は行", "は ha", "ひ hi", "ふ fu / hu", "へ he", "ほ ho"},
    {"ま行", "ま ma", "み mi", "む mu", "め me", "も mo"},
    {"や行", "や ya", "", "ゆ yu", "", "よ yo"},
    {"ら行", "ら ra", "り ri", "る ru", "れ re", "ろ ro"},
    {"わ行", "わ wa", "", "を wo", "", "ん nn"},
    {"が行", "が ga", "ぎ gi", "ぐ gu", "げ ge", "ご go"},
    {"ざ行", "ざ za", "じ ji / zi", "ず zu", "ぜ ze", "ぞ zo"},
    {"だ行", "だ da", "ぢ di", "づ du", "で de", "ど do"},
    {"ば行", "ば ba", "び bi", "ぶ bu", "べ be", "ぼ bo"},
    {"ぱ行", "ぱ pa", "ぴ pi", "ぷ pu", "ぺ pe", "ぽ po"},
    {"小さい字", "ぁ la / xa", "ぃ li / xi", "ぅ lu / xu", "ぇ le / xe", "ぉ lo / xo"},
    {"きゃ など", "きゃ kya", "しゃ sha", "ちゃ cha", "にゃ nya", "じゃ ja"},
    {"ふぁ など", "ふぁ fa", "てぃ thi", "でぃ dhi", "うぃ wi", "ヴ vu"},
};

} // namespace

// The result depends only on the text here and the size of the roster, so repeated calls give the
// same string.
std::string ManualHtml() {
    std::ostringstream h;
    // The literal ends at the first closing parenthesis directly followed by a double quote, so
    // the page text must not contain that pair. The list of contents links to the headings by id
    // and is numbered by the browser, while the headings carry typed numbers: a new section needs
    // a list entry, a matching id and new numbers in the headings after it. This piece stops in
    // the middle of a sentence, where the fighter count goes in, and the next one runs on to the
    // header row of the skill table.
    h << R"(<!DOCTYPE html>
<html lang="ja">
<head>
<meta charset="UTF-8">
<title>キーデュエル 遊びかた</title>
<style>
body { font-family: "IPAGothic", "IPAPGothic", sans-serif; max-width: 760px; margin: 0 auto; padding: 16px; line-height: 1.7; color: #222; background: #fdfbf5; }
h1 { color: #c8303a; border-bottom: 4px solid #f2c230; }
h2 { color: #2a4a8a; border-left: 8px solid #7fd8ff; padding-left: 8px; margin-top: 2em; }
table { border-collapse: collapse; margin: 8px 0; }
th, td { border: 1px solid #bbb; padding: 4px 10px; }
th { background: #e8eef8; }
kbd { border: 1px solid #888; border-bottom-width: 3px; border-radius: 4px; padding: 0 6px; background: #fff; font-family: inherit; }
.note { background: #fff4d6; border: 1px solid #f2c230; padding: 8px 12px; border-radius: 6px; }
</style>
</head>
<body>
<h1>キーデュエル 遊びかた</h1>
<p>キーデュエルは、画面に 出た ことばを だれよりも 速く、正確に 打って たたかう タイピング対戦ゲームです。
指先の 速さで 攻撃し、コンボを つなげて、キーデュエル杯の 優勝を めざしましょう！</p>

<h2>もくじ</h2>
<ol>
<li><a href="#start">はじめかた（タイトルメニュー）</a></li>
<li><a href="#select">キャラクターを えらぶ</a></li>
<li><a href="#battle">バトルの ルール</a></li>
<li><a href="#skill">スキル</a></li>
<li><a href="#course">１Ｐモードと チャレンジ</a></li>
<li><a href="#option">オプション</a></li>
<li><a href="#romaji">日本語の 打ちかた（ローマ字入力）</a></li>
<li><a href="#keys">キーの 一覧</a></li>
<li><a href="#tool">データユーティリティ HOKANTOOL</a></li>
<li><a href="#help">こまったときは</a></li>
</ol>

<h2 id="start">1. はじめかた（タイトルメニュー）</h2>
<p>ゲームを 起動すると ロゴの あとに タイトル画面が 出ます。メニューは <kbd>↑</kbd> <kbd>↓</kbd>
（テンキーの <kbd>8</kbd> <kbd>2</kbd>）で えらび、<kbd>Enter</kbd>（テンキーの <kbd>0</kbd>、<kbd>Insert</kbd>）で 決定します。
マウスで 項目を 左クリックしても えらべます。</p>
<table>
<tr><th>メニュー</th><th>内容</th></tr>
<tr><td>１Ｐモード</td><td>キャラクターを えらんで、４つの ステージを 勝ちぬきます。</td></tr>
<tr><td>チャレンジ</td><td>決まった 強敵たちと 順番に たたかいます。</td></tr>
<tr><td>マニュアル</td><td>この ページを ひらきます。</td></tr>
<tr><td>オプション</td><td>体力や 難易度を 変えます。</td></tr>
<tr><td>ＷＥＢサイト</td><td>ゲームの ウェブページを ひらきます。</td></tr>
<tr><td>終了</td><td>ゲームを おわります。</td></tr>
</table>
<p>タイトルで 15秒 なにも しないと、コンピュータ どうしの デモバトルが 始まります。
なにか キーを 押すと タイトルに もどります。</p>

<h2 id="select">2. キャラクターを えらぶ</h2>
<p>)" << Roster().size()
      << R"(人の ファイターから ひとりを えらびます。カードの 下に 名前と、POW（パワー）・DEX（テクニック）・MAG（マジック）の
★の 数が 出ます。★が 多いほど その攻撃が 強く なりますが、打つ ことばも 長く なります。</p>
<table>
<tr><th>キー</th><th>はたらき</th></tr>
<tr><td><kbd>←</kbd> <kbd>→</kbd></td><td>キャラクターを かえる（「＜」「＞」を クリックしても かわります）</td></tr>
<tr><td><kbd>↑</kbd> <kbd>↓</kbd></td><td>スキルを かえる（「↑」「↓」を クリック）</td></tr>
<tr><td><kbd>Enter</kbd> / <kbd>Space</kbd></td><td>決定（「決定」ボタンを クリック）</td></tr>
<tr><td><kbd>G</kbd></td><td>キャラクターの タイプを かえる（データに よっては 変わりません）</td></tr>
</table>

<h2 id="battle">3. バトルの ルール</h2>
<p>画面の 上には 両者の 顔と 体力ゲージ、まんなかに バトルフィールド、下に 打つ ことばと 入力欄が あります。
左が あなた、右が コンピュータです。</p>
<ol>
<li>ラウンドの はじめに「ROUND」「ＦＩＧＨＴ」の 合図が 出ます。</li>
<li>あなたと 相手に それぞれ ことばが 出ます。あなたの ことばを 入力欄に 打ち、<kbd>Enter</kbd> で 送ります。</li>
<li>コンピュータも 自分の ことばを 一文字ずつ 打っていきます。<strong>先に 打ちおわった ほうが 攻撃</strong>します。</li>
<li>まちがえて 送ると ブザーが 鳴り、新しい ことばに かわります（相手は そのまま 打ちつづけます）。</li>
<li><strong>相手の ことば</strong>を 先に 打って 送ると、攻撃を ふせぐ「ブロック」に なります。どちらも ダメージを うけません。</li>
</ol>
<p>攻撃の 種類は ターンごとに POW → DEX → MAG → POW … と まわります。その ターンの 能力値が
ダメージに なり、光っている 能力の ★が 多いほど 長い ことばが 出ます。</p>
<p><strong>コンボ</strong>：攻撃を 続けて 当てると コンボが ふえ、ダメージと スコアが 上がります。
そのかわり ことばも むずかしく なります。攻撃を うけると コンボは ０に もどります。</p>
<p>体力が ０に なった ほうが ラウンドの 負けです。オプションで 決めた 数の ラウンドを 先に 取った ほうが バトルの 勝者です。</p>

<h2 id="skill">4. スキル</h2>
<p>キャラクターを えらぶとき、ひとつの スキルを えらべます。</p>
<table>
<tr><th>スキル</th><th>こうか</th></tr>
)";
    // These rows belong to the table opened at the end of the literal above and closed at the
    // start of the one below. The first has サムライマイト in its left cell and the effect in its right
    // cell.
    for (const auto& s : kSkills) h << "<tr><td>" << s[0] << "</td><td>" << s[1] << "</td></tr>\n";
    // Runs from the end of the skill table to the opening tag of the romaji table, so only table
    // rows may be streamed between this literal and the next one.
    h << R"(</table>
<p class="note">えらべる スキルは データに よって ちがいます。</p>

<h2 id="course">5. １Ｐモードと チャレンジ</h2>
<p>１Ｐモードでは、えらんだ キャラクターの コースに そって ４人の 相手と たたかいます。
とちゅうで ストーリーが 入ることが あります。メッセージは <kbd>Enter</kbd> か 左クリックで 進み、<kbd>Esc</kbd> で とばせます。
えらぶ 場面では メニューから 答えを えらんでください。</p>
<p>負けると「コンティニュー？」の カウントダウンが 出ます。０に なる 前に <kbd>Enter</kbd> か 左クリックで 同じ ステージから
やりなおせます。最後の ステージに 勝つと エンディングと スタッフロール、そして スコアが 表示されます。
クリアするたびに、そのキャラクターの コースの 種類が ふえていきます。</p>
<p>チャレンジでは ストーリーは なく、決まった 強い 相手と 順番に たたかいます。</p>

<h2 id="option">6. オプション</h2>
<table>
<tr><th>項目</th><th>えらべる 値</th><th>内容</th></tr>
<tr><td>体力</td><td>１０ / ２０ / ４０</td><td>ファイターの 体力。多いほど バトルが 長く なります。</td></tr>
<tr><td>POINT</td><td>１ / ２ / ３</td><td>バトルに 勝つために 必要な ラウンド数。</td></tr>
<tr><td>難易度</td><td>VERY EASY / EASY / NORMAL / HARD / VERY HARD / NEWTYPE / HELL</td><td>コンピュータが 打つ 速さ。NORMAL は ふつうの 速さで ローマ字を 打つ 人と 五分五分です。</td></tr>
<tr><td>MODE</td><td>固定 / ランダム</td><td>相手の 出かた。条件を みたすと あらわれます。</td></tr>
</table>
<p>項目を えらぶたびに 値が かわります。「もどる」で 設定を 保存して タイトルに もどります。</p>

<h2 id="romaji">7. 日本語の 打ちかた（ローマ字入力）</h2>
<p>ことばは ひらがなと カタカナで 出ます。キーボードの ローマ字で 打ちましょう。</p>
<ol>
<li>日本語入力（IME）を オンに します（<kbd>半角/全角</kbd> キー や、デスクトップの 入力切りかえ）。</li>
<li>ローマ字で 打つと ひらがなに なります。たとえば <kbd>s</kbd><kbd>u</kbd><kbd>s</kbd><kbd>h</kbd><kbd>i</kbd> で「すし」。</li>
<li>カタカナの ことばは、打ったあと <kbd>F7</kbd> で カタカナに します。</li>
<li><kbd>Enter</kbd> で 文字を 確定し、もう一度 <kbd>Enter</kbd> で ことばを 送ります。</li>
</ol>
<div class="note">
<ul>
<li>「っ」は つぎの 子音を ２回 打ちます：がっこう → <kbd>gakkou</kbd>、ロケット → <kbd>roketto</kbd></li>
<li>「ん」は <kbd>nn</kbd>。つぎに 子音が 来るときは <kbd>n</kbd> ひとつでも だいじょうぶ：みかん → <kbd>mikann</kbd>、パンダ → <kbd>panda</kbd></li>
<li>のばす 音「ー」は <kbd>-</kbd>（マイナス）キー：カレー → <kbd>kare-</kbd></li>
<li>小さい「ゃ ゅ ょ」は 子音に <kbd>y</kbd> を つけます：きゅうしょく → <kbd>kyuushoku</kbd></li>
<li>小さい 字だけを 打つときは 前に <kbd>x</kbd> か <kbd>l</kbd>：ぁ → <kbd>xa</kbd></li>
</ul>
</div>
<table>
)";
    for (const auto& row : kRomaji) {
        h << "<tr><th>" << row[0] << "</th>";
        // Starts at 1 because the heading in row[0] is already written, and stops before 6, the
        // row length of kRomaji. An empty string still gives a cell, so the columns stay aligned.
        for (int i = 1; i < 6; ++i) h << "<td>" << row[i] << "</td>";
        h << "</tr>\n";
    }
    h << R"(</table>
<p>ホームポジション（左手の 人さし指を <kbd>F</kbd>、右手の 人さし指を <kbd>J</kbd>）に 指を おいて、
キーボードを 見ないで 打てるように なると ぐんと 速く なります。まずは 正確に、少しずつ 速く！</p>

<h2 id="keys">8. キーの 一覧</h2>
<table>
<tr><th>キー</th><th>はたらき</th></tr>
<tr><td><kbd>Enter</kbd> / テンキー <kbd>0</kbd></td><td>決定・メッセージを 進める・ことばを 送る</td></tr>
<tr><td><kbd>↑</kbd> <kbd>↓</kbd> / テンキー <kbd>8</kbd> <kbd>2</kbd></td><td>メニューの カーソルを 動かす</td></tr>
<tr><td><kbd>←</kbd> <kbd>→</kbd></td><td>キャラクターを かえる</td></tr>
<tr><td><kbd>Space</kbd></td><td>キャラクター決定</td></tr>
<tr><td><kbd>G</kbd></td><td>キャラクターの タイプを かえる</td></tr>
<tr><td><kbd>Esc</kbd></td><td>ストーリーや 会話を とばす</td></tr>
<tr><td><kbd>F10</kbd></td><td>デバッグ画面の 表示・非表示</td></tr>
<tr><td>マウス 左クリック</td><td>メニューや ボタンを えらぶ・メッセージを 進める</td></tr>
</table>

<h2 id="tool">9. データユーティリティ HOKANTOOL</h2>
<table>
<tr><th>ボタン</th><th>はたらき</th></tr>
<tr><td>コピー</td><td>ゲームの データを べつの フォルダに コピーし、そこを データフォルダに 設定できます。</td></tr>
<tr><td>削　除</td><td>コピーした データを 削除します。</td></tr>
<tr><td>再設定</td><td>ゲームが 使う データフォルダを えらびなおします。</td></tr>
<tr><td>データ消去</td><td>セーブデータと 設定を 消します。</td></tr>
<tr><td>終　了</td><td>ユーティリティを おわります。</td></tr>
</table>

<h2 id="help">10. こまったときは</h2>
<ul>
<li><strong>日本語が 打てない</strong>：日本語入力が オンに なっているか たしかめてください。入力欄に ことばと 同じ 文字が 出ていれば だいじょうぶです。</li>
<li><strong>音が 出ない</strong>：パソコンの 音量と、ほかの ソフトが 音を 使っていないかを たしかめてください。音が 出なくても ゲームは 遊べます。</li>
<li><strong>データフォルダを きかれる</strong>：最初の 起動では データフォルダを えらびます。PROJVAVUZO2.TXT の ある フォルダを えらんでください。</li>
<li><strong>コンピュータが 速すぎる・おそすぎる</strong>：オプションの 難易度を かえてみましょう。</li>
</ul>
<p>それでは、キーデュエル杯で 会いましょう！</p>
</body>
</html>
)";
    // CR LF like every other text of the data folder.
    std::string text = h.str(), out;
    // Working byte by byte suits UTF-8, because the value of a line feed never occurs inside a
    // multi-byte character. A line of five ASCII characters and its LF, six bytes, comes out as
    // seven. The text must arrive here with bare LF ends: a CR already present would be kept and a
    // second one added.
    for (char ch : text) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    return out;
}

void WriteManual(DemoWriter& out, const std::string& folder) {
    // For the folder DUEL the path is DUEL/man.html.
    out.Bytes(folder + "/man.html", ManualHtml());
}
