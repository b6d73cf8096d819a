/*
 * Holds the lines that each personality speaks and fits such texts into the game's windows. Build
 * fills a table of Speech entries, SpeechOf looks one up, and WinMessage puts together what a
 * winner says from that entry, with Fill setting in the opponent's name. For layout, WindowColumns
 * turns a window size into a width in characters, Wrap splits a text at that width using
 * DisplayWidth, and FitWindow checks the result against the window. Names should be filled in
 * before a text is measured, as a placeholder rarely has the width of the name.
 */
#include "tools/mkdemo/Personality.h"
#include "platform/Strings.h"
#include <cmath>
#include <map>
#include <stdexcept>

namespace {
using P = Personality;

// Makes one entry per personality. A personality without an entry here makes SpeechOf throw, so a
// new value of the enum needs its lines added. The placeholders {opp} and {you} are plain text in
// the table and are replaced only when a line goes through Fill.
std::map<P, Speech> Build() {
    std::map<P, Speech> m;
    // Position matters in these lists. WinMessage picks from styleRemark by the loser's style, so
    // the six remarks must stay in the same order for each personality; here they speak of fist,
    // magic, sword, speed, iron and mischief. It returns the victory and mirrorMsg lines without
    // calling Fill, so a placeholder in those would be shown as it stands.
    m[P::Hot] = {
        .voice = {"ちくしょう……", "おりゃっ！", "うおりゃあ！", "ひっさつ！", "ぐっ！",
                  "よっしゃあ！", "はあっ！", "いくぜ！", "まけねえぞ！"},
        .damage = "ぐはっ！",
        .victory = {"よっしゃあ！ おれの 勝ちだ！", "まだまだ いけるぜ！", "つぎは だれだ？",
                    "きたえた 指は うそを つかねえ！", "いい 勝負だったぜ！"},
        .styleRemark = {"{opp}の 拳、ずしんと きたぜ。", "{opp}の まほう、熱かったぜ！",
                        "{opp}の 剣さばき、しびれたぜ。", "{opp}の 速さ、目が 回ったぜ。",
                        "{opp}の 鉄の 指にも 勝ったぜ！", "{opp}の いたずら、効かねえぜ！"},
        .mirrorMsg = {"自分自身には 負けられねえ！", "……にしても そっくりだったな。",
                      "さあ、つぎに いくぜ！"},
        .greet = {{"{opp}！ 勝負だ！", "手加減は なしだぜ！"},
                  {"おまえが {opp}か。", "おれの 指に ついてこられるか？"}},
        .reply = {{"上等だ、{you}！", "かかってこい！"}, {"へっ、おもしれえ！", "燃えてきたぜ！"}},
        .rivalGreet = "{opp}…… 今日こそ 決着を つけるぜ！",
        .rivalReply = "のぞむところだ、{you}！"};
    m[P::Cool] = {
        .voice = {"まさか……", "はっ", "そこだ", "これで おわりだ", "くっ", "とうぜんの けっかだ",
                  "いけ", "はじめようか", "きみには まけない"},
        .damage = "くっ……",
        .victory = {"とうぜんの 結果だ。", "むだな 動きが 多すぎる。", "指先に 迷いが あったな。",
                    "もっと 集中する ことだ。", "悪くは なかった。"},
        .styleRemark = {"{opp}、力まかせでは とどかない。", "{opp}の 術、見切らせて もらった。",
                        "{opp}の 太刀筋、見事だった。", "{opp}の 速さ、覚えておこう。",
                        "{opp}、機械にも 迷いは ある。", "{opp}、小細工は 通じない。"},
        .mirrorMsg = {"自分の 影に 勝った、か。", "悪くない 気分だ。", "先へ 進もう。"},
        .greet = {{"{opp}か。", "少しは 楽しませて くれるんだろうな？"},
                  {"はじめようか、{opp}。", "言葉は いらない。"}},
        .reply = {{"いいだろう、{you}。", "その 自信、ためさせて もらう。"},
                  {"……ふっ。", "受けて 立とう。"}},
        .rivalGreet = "{opp}。 きみにだけは 負けない。",
        .rivalReply = "それは こちらの せりふだ、{you}。"};
    // The inner lists of greet and reply may differ in length: the first reply here has two lines,
    // the second has one.
    m[P::Cheerful] = {
        .voice = {"うわーん！", "えいっ！", "やあっ！", "いっくよー！", "いたっ！", "やったね！",
                  "それっ！", "がんばるぞ！", "まけないもん！"},
        .damage = "いった～い！",
        .victory = {"やった～！ 勝っちゃった！", "えへへ、ぶいっ！", "楽しかったね！",
                    "つぎも がんばるぞ～！", "みんな ありがと～！"},
        .styleRemark = {"{opp}の パンチ、すごかった～！", "{opp}の まほう、きらきら だった！",
                        "{opp}の 剣、かっこよかった！", "{opp}、はやくて 見えなかったよ！",
                        "{opp}、ピカピカで かっこいい！", "{opp}の いたずら、びっくりした！"},
        .mirrorMsg = {"わたしが ふたり？！", "びっくりしたけど 勝てた～！", "えへへ、ふしぎだね。"},
        .greet = {{"{opp}、よろしくね！", "いっしょに 楽しもう！"},
                  {"わあ、{opp}だ！", "お手やわらかにね！"}},
        .reply = {{"こちらこそ よろしく！", "がんばろうね、{you}！"}, {"えへへ、負けないよ～！"}},
        .rivalGreet = "{opp}！ 今日は ぜったい 勝つもん！",
        .rivalReply = "{you}には 負けないもんね～！"};
    m[P::Brute] = {
        .voice = {"ぐおおっ……", "ふんっ！", "どりゃあ！", "ぶっとべえ！", "むうっ！",
                  "がはははは！", "ぬうん！", "かかってこい！", "ひねりつぶす！"},
        .damage = "ぐおっ！",
        .victory = {"ガハハハ！ おれさまの 勝ちだ！", "力こそ すべてよ！",
                    "もっと 骨のある やつは おらんのか！", "いい汗 かいたわい！",
                    "つぎの 相手を 連れてこい！"},
        .styleRemark = {"{opp}、いい 根性だったぞ！", "{opp}の まほう、へっちゃらよ！",
                        "{opp}の 剣、筋肉で はじいたわ！", "{opp}、ちょこまか しおって！",
                        "{opp}の 鉄の 体、かたかったぞ！", "{opp}、こざかしい 手は きかん！"},
        .mirrorMsg = {"おれさまが ふたりだと？", "ガハハ、強いのは やっぱり おれだ！",
                      "……どっちも おれか。"},
        .greet = {{"ガハハ！ {opp}か！", "ひねりつぶして くれるわ！"},
                  {"おう {opp}！", "力くらべと いこうじゃねえか！"}},
        .reply = {{"ガハハ、おもしろい！", "かかってこい、{you}！"}, {"ふん、その 意気や よし！"}},
        .rivalGreet = "{opp}！ 今日こそ おまえを たおす！",
        .rivalReply = "ガハハ、やってみろ {you}！"};
    m[P::Mystic] = {
        .voice = {"あら…… まけちゃった", "えいっ", "とんでけ", "ほしよ ふれ", "きゃっ", "ふふっ",
                  "まほうよ", "うらない どおりね", "あなたの ばんね"},
        .damage = "あらら……",
        .victory = {"ふふっ、星の お告げ どおりね。", "まほうの 指先、見てくれた？",
                    "今夜は いい夢が 見られそう。", "あなたの 運勢は…… 小吉ね。",
                    "おつかれさま、また 占ってあげる。"},
        .styleRemark = {"{opp}の 力、星も ふるえたわ。", "{opp}の まほうも 素敵だったわ。",
                        "{opp}の 剣、月明かりの ようね。", "{opp}の 影、星が 見ていたわ。",
                        "{opp}の 運勢、機械でも 小吉ね。", "{opp}の いたずら、お見通しよ。"},
        .mirrorMsg = {"鏡の 中の わたしに 勝っちゃった。", "ふしぎな 夜ね……。", "ふふっ。"},
        .greet = {{"{opp}の 運勢を 占ってあげる。", "……今日は 負けの 相が 出てるわ。"},
                  {"こんばんは、{opp}。", "まほうの 打鍵を 見せてあげる。"}},
        .reply = {{"ふふ、おもしろい 人ね、{you}。"}, {"星が さわいでいるわ……。"}},
        .rivalGreet = "{opp}…… 星が あなたとの 決着を 告げているわ。",
        .rivalReply = "ふふ、今日も 星は わたしの 味方よ、{you}。"};
    // The honorific after a placeholder is part of the line, so the bare name is what belongs in
    // its place: {opp}どの becomes the name followed by どの.
    m[P::Ninja] = {
        .voice = {"むねん……", "せいっ", "しゅっ", "にんぽう！", "ぬっ", "しのびの かち", "かげよ",
                  "いざ まいる", "けっちゃくで ござる"},
        .damage = "ぬうっ！",
        .victory = {"しのびの 勝利で ござる。", "影の ごとく、風の ごとく。",
                    "修行が 足りぬで ござるな。", "拙者の 指は 風よりも 速い。", "では、ごめん！"},
        .styleRemark = {"{opp}どの、剛の 拳で ござった。", "{opp}どのの 術、おそるべし。",
                        "{opp}どの、見事な 太刀筋で ござる。", "{opp}どの、同じ 忍びで ござるか。",
                        "{opp}どの、からくりで ござるか。", "{opp}どの、その 手は 食わぬ。"},
        .mirrorMsg = {"分身の術では なかったで ござるか。", "己に 勝つ、これぞ 修行。",
                      "では、ごめん！"},
        .greet = {{"{opp}どの、いざ 尋常に 勝負！"},
                  {"拙者、影に かくれし もの……。", "{opp}どの、まいる！"}},
        .reply = {{"承知した、{you}どの。", "いざ まいる！"}, {"……しのびの 技、とくと 見よ。"}},
        .rivalGreet = "{opp}どの、今日こそ 決着を つけるで ござる！",
        .rivalReply = "のぞむ ところで ござる、{you}どの！"};
    m[P::Elder] = {
        .voice = {"まいったわい", "ほっ", "かあっ！", "おうぎ！", "あいたた", "ほっほっほ",
                  "きえええ", "よろしく たのむぞ", "おぬしか"},
        .damage = "あいたたた……",
        .victory = {"ほっほっ、若いもんには 負けんわい。", "打鍵は 心じゃ。",
                    "あせらず、正しく、すばやくじゃ。", "よい 修行に なったのう。",
                    "茶でも 飲んでいくかの？"},
        .styleRemark = {"{opp}よ、力だけでは 勝てんぞ。", "{opp}よ、まほうより 心じゃ。",
                        "{opp}よ、よい 剣筋じゃった。", "{opp}よ、速さは 見事じゃ。",
                        "{opp}よ、からくりも 修行じゃな。", "{opp}よ、いたずらは ほどほどにな。"},
        .mirrorMsg = {"わしが ふたりとは、", "長生きは するもんじゃ、ほっほっほ。",
                      "どちらも わしじゃ、気にするな。"},
        .greet = {{"ほう、{opp}か。", "どれ、腕前を 見せて もらおうかの。"},
                  {"{opp}よ、よく 来たのう。", "年寄りと あなどるで ないぞ。"}},
        .reply = {{"ほっほっ、元気が よいのう、{you}。"}, {"よかろう、かかってきなされ。"}},
        .rivalGreet = "{opp}、今日は 本気で いかせて もらうぞ。",
        .rivalReply = "ほっほっ、のぞむ ところじゃ、{you}。"};
    // The spaces between the words are more than style, because Wrap can break a line only at a
    // space or after certain punctuation marks. A long run of katakana without either could not be
    // split.
    m[P::Robot] = {
        .voice = {"システム ダウン", "ピピッ", "コウゲキ", "フルパワー", "ガガッ",
                  "ショウリ カクニン", "ビーム", "セントウ モード", "ライバル ハッケン"},
        .damage = "ガガガッ！",
        .victory = {"ショウリ ヲ カクニン シマシタ。", "ダケン ソクド、セイジョウ。",
                    "エネルギー ザンリョウ ８０パーセント。", "ツギノ アイテ ヲ ケンサク チュウ。",
                    "オツカレサマ デシタ。"},
        .styleRemark = {"{opp} ノ パワー、ケイソク フノウ。", "{opp} ノ マホウ、カイセキ チュウ。",
                        "{opp} ノ ケン、ソンショウ ケイビ。", "{opp} ノ ソクド、キロク シマシタ。",
                        "{opp}、ドウルイ ト ニンシキ。", "{opp} ノ イタズラ、リカイ フノウ。"},
        .mirrorMsg = {"ドウケイキ ト タタカイ マシタ。", "ワタシ ノ ホウガ シンガタ デス。",
                      "ピピッ。"},
        .greet = {{"タイショウ：{opp}。", "セントウ モード ヲ カイシ シマス。"},
                  {"コンニチハ、{opp}。", "ワタシ ノ ダケン ヲ ミテ クダサイ。"}},
        .reply = {{"リョウカイ、{you}。", "オウセン シマス。"}, {"ピピッ。 ジュンビ カンリョウ。"}},
        .rivalGreet = "ライバル {opp} ヲ ハッケン。 ゼンリョク デ イキマス。",
        .rivalReply = "{you}、ワタシモ マケマセン。"};
    m[P::Posh] = {
        .voice = {"そんな、わたくしが", "えいっ", "おどきなさい", "おーっほっほっほ！", "きゃあ",
                  "とうぜんですわ", "かぜよ", "ごきげんよう", "あなたでしたの"},
        .damage = "きゃあっ！",
        .victory = {"おーっほっほっほ！ とうぜんですわ！", "わたくしの 指は 一流ですのよ。",
                    "お紅茶の 時間ですわね。", "なかなか 楽しめましたわ。", "ごきげんよう！"},
        .styleRemark = {"{opp}さん、お力が 強いですわね。", "{opp}さんの 魔法、優雅でしたわ。",
                        "{opp}さんの 剣、お見事ですわ。", "{opp}さん、せわしない 方ですわね。",
                        "{opp}さん、ぴかぴかですわね。", "{opp}さん、おいたは いけませんわ。"},
        .mirrorMsg = {"わたくしが ふたり……？", "でも 勝ったのは わたくしですわ！",
                      "おーっほっほっほ！"},
        .greet = {{"ごきげんよう、{opp}さん。", "優雅に 勝たせて いただきますわ。"},
                  {"あら、{opp}さん。", "わたくしの 相手が つとまるかしら？"}},
        .reply = {{"あら、よろしくてよ、{you}さん。"}, {"おほほ、受けて 立ちますわ！"}},
        .rivalGreet = "{opp}さん！ 今日こそ 決着を つけますわよ！",
        .rivalReply = "おほほ、望む ところですわ、{you}さん！"};
    m[P::Mischief] = {
        .voice = {"ちぇっ", "それっ", "くらえっ", "とっておき！", "いてっ", "へへーん", "ほいっ",
                  "あそぼうぜ", "また おまえか"},
        .damage = "いてててっ！",
        .victory = {"へへーん、ちょろい ちょろい！", "おいらの 勝ち～！", "べろべろ ばー！",
                    "つぎは なにして あそぼっかな。", "また いたずら しに 来るぜ！"},
        .styleRemark = {"{opp}の パンチ、当たらないよ～！", "{opp}の まほう、ぜんぜん へいき！",
                        "{opp}の 剣、こわくないもんね！", "{opp}、おいらより おそいじゃん！",
                        "{opp}、ねじが ゆるんでるぞ～！", "{opp}、いたずらなら おいらが 上！"},
        .mirrorMsg = {"おいらの まねっこ かよ！", "へへ、本物の ほうが 上だね。",
                      "べろべろ ばー！"},
        .greet = {{"やーい {opp}！", "おいらと あそぼうぜ！"},
                  {"へへっ、{opp}か。", "ちょっと からかって やるかな。"}},
        .reply = {{"へへっ、いいぜ {you}！"}, {"おいらに 勝てるかな～？"}},
        .rivalGreet = "また おまえか、{opp}！ 今日も からかって やる！",
        .rivalReply = "へへーん、こっちの せりふだよ {you}！"};
    m[P::Serious] = {
        .voice = {"むねんです", "はっ", "たあっ", "かくごを", "うっ", "ありがとう ございました",
                  "せいっ", "よろしく おねがいします", "しょうぶです"},
        .damage = "うっ……！",
        .victory = {"ありがとう ございました。", "正確さこそが 力です。",
                    "日ごろの 練習の 成果です。", "まだまだ 精進します。", "よい 試合でした。"},
        .styleRemark = {"{opp}さんの 力、学びました。", "{opp}さんの 術、勉強に なりました。",
                        "{opp}さんの 剣筋、見事でした。", "{opp}さんの 速さ、見習います。",
                        "{opp}さんの 正確さ、さすがです。", "{opp}さん、ふざけては いけません。"},
        .mirrorMsg = {"自分自身と たたかうとは……。", "よい 勉強に なりました。",
                      "ありがとう ございました。"},
        .greet = {{"{opp}さん、よろしく おねがいします。", "全力で いきます。"},
                  {"あなたが {opp}さんですね。", "正々堂々、勝負です。"}},
        .reply = {{"こちらこそ、{you}さん。", "よろしく おねがいします。"},
                  {"はい、受けて 立ちます。"}},
        .rivalGreet = "{opp}さん、今日こそ あなたに 勝ちます。",
        .rivalReply = "わたしも 負けません、{you}さん。"};
    m[P::Gentle] = {
        .voice = {"あらあら……", "えいっ", "えーいっ", "ごめんなさいね", "ひゃっ", "やりましたぁ",
                  "はーいっ", "よろしくねぇ", "あら あなた"},
        .damage = "ひゃあっ！",
        .victory = {"あらあら、勝っちゃいましたぁ。", "のんびり いきましょうねぇ。",
                    "ほっと ひといき ですねぇ。", "楽しかったですぅ。",
                    "また あそびましょうねぇ。"},
        .styleRemark = {"{opp}さん、力持ちですねぇ。", "{opp}さんの まほう、きれいですぅ。",
                        "{opp}さんの 剣、こわかったですぅ。", "{opp}さん、はやかったですねぇ。",
                        "{opp}さん、ねじ 巻きましょうかぁ。",
                        "{opp}さん、いたずらは めっですよぉ。"},
        .mirrorMsg = {"あらぁ、わたしが もうひとり……？", "ふしぎですねぇ。", "うふふ。"},
        .greet = {{"{opp}さん、よろしくねぇ。", "お手やわらかに おねがいしますぅ。"},
                  {"あら、{opp}さん。", "今日は いい お天気ですねぇ。"}},
        .reply = {{"はーい、よろしくねぇ {you}さん。"}, {"うふふ、がんばりますぅ。"}},
        .rivalGreet = "{opp}さん…… 今日は 負けませんよぉ。",
        .rivalReply = "あらあら、こまりましたねぇ {you}さん。"};
    m[P::Laid] = {
        .voice = {"まじっすか", "ほいっ", "せいやっ", "いくっすよ", "いてっ", "らくしょうっす",
                  "それっ", "よろしくっす", "きたっすね"},
        .damage = "いてっ！",
        .victory = {"らくしょうっす！", "波に 乗れたっすね。", "いい 風が ふいてるっす。",
                    "ひと休み するっす。", "また 来てくださいっす。"},
        .styleRemark = {"{opp}さん、パワフルっすね。", "{opp}さんの まほう、映えてたっす。",
                        "{opp}さんの 剣、いい 切れ味っす。", "{opp}さん、せわしないっすね。",
                        "{opp}さん、充電 してくださいっす。", "{opp}さん、おもしろい 人っすね。"},
        .mirrorMsg = {"おれが ふたり いるっす。", "ま、いいっすね。", "らくしょうっす。"},
        .greet = {{"ちーっす、{opp}さん。", "まったり いくっすよ。"},
                  {"{opp}さん、よろしくっす。", "楽しく やるっす。"}},
        .reply = {{"うぃっす、{you}さん。"}, {"ま、のんびり やるっすよ。"}},
        .rivalGreet = "{opp}さん、今日は 負けないっすよ。",
        .rivalReply = "こっちも 本気っす、{you}さん。"};
    m[P::Villain] = {
        .voice = {"ばかな……", "ふん", "ひれふせ", "しずめ！", "ぬうっ", "ふはははは", "くらえ",
                  "ひざまずけ", "こざかしい"},
        .damage = "ぬうっ……！",
        .victory = {"ふはははは！ 余の 勝ちだ！", "ひれふすが よい。", "王の 打鍵に 死角は ない。",
                    "つぎの 挑戦者は まだか？", "出なおして くるが よい。"},
        .styleRemark = {"{opp}、その 力 ほめてやろう。", "{opp}の 術など 王には 効かぬ。",
                        "{opp}、余の 剣の 方が 上だ。", "{opp}、逃げ足だけは 速いな。",
                        "{opp}、余の 家来に してやろう。", "{opp}、王を からかうとは 大胆だ。"},
        .mirrorMsg = {"余が ふたりだと？", "王は ひとりで よい。", "ふははは！"},
        .greet = {{"{opp}か。 余の 前に 立つとは", "いい 度胸だ。"},
                  {"ふはは、挑戦者 {opp}よ。", "王の 力を 見せてやろう。"}},
        .reply = {{"ふん、こざかしい {you}め。"}, {"よかろう、相手を してやる。"}},
        .rivalGreet = "来たか、{opp}。 今度こそ 決着を つけよう。",
        .rivalReply = "ふはは、返り討ちに してくれる、{you}！"};
    return m;
}
} // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. A personality that is not in the table makes at() throw std::out_of_range.
const Speech& SpeechOf(Personality p) {
    static const std::map<P, Speech> table = Build();
    return table.at(p);
}

// Measures in full-width characters: ASCII and the half-width forms from U+FF61 to U+FF9F count
// one half, other characters count 1. OK！ is therefore 0.5 + 0.5 + 1 = 2. The text is decoded
// first, since a kana takes several bytes in UTF-8. An unfilled {opp} counts 2.5.
double DisplayWidth(const std::string& text) {
    double w = 0;
    for (char32_t c : ToU32(text)) w += (c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F)) ? 0.5 : 1.0;
    return w;
}

// Gives the columns in the unit of DisplayWidth, after 12 pixels are taken off the window width.
// Size 15 makes a character 20 pixels wide, so a window of 492 holds 480 / 20 = 24 columns. The
// character width is rounded to whole pixels, 13 for size 10, but the result may have a fraction.
// The size must be large enough not to round to zero.
double WindowColumns(int windowWidth, int size) {
    return (windowWidth - 12) / std::round(size * 20.0 / 15.0);
}

// Cuts lines off the front until the rest fits. With a width of 5, やった！ 勝った measures 7.5; the
// break after ！ leaves a first part of 4, the space behind it is dropped, and the lines are やった！
// and 勝った. An empty text gives no lines at all.
std::vector<std::string> Wrap(const std::string& text, double maxWidth) {
    std::vector<std::string> lines;
    std::u32string rest = ToU32(text);
    while (!rest.empty() && DisplayWidth(FromU32(rest)) > maxWidth) {
        // The last break that keeps the first part within the width, after punctuation
        // if there is one, else at a space.
        size_t punct = 0, space = 0;
        // i is the length of the part under trial, so rest[i - 1] is its last character and
        // rest[i] the first one after it. Widths only grow with i, which allows the loop to stop
        // at the first part that is too wide.
        for (size_t i = 1; i < rest.size(); ++i) {
            if (DisplayWidth(FromU32(rest.substr(0, i))) > maxWidth) break;
            char32_t c = rest[i - 1];
            // A run of ellipsis characters counts as one mark: a break is allowed only after its
            // last character, so …… is not torn apart.
            if (c == U'、' || c == U'。' || c == U'！' || c == U'？' ||
                (c == U'…' && rest[i] != U'…'))
                punct = i;
            else if (rest[i] == U' ')
                space = i;
        }
        // A punctuation mark wins even when a later space would put more on the line.
        size_t cut = punct ? punct : space;
        // With no place to break, the rest is returned as one line wider than maxWidth; the caller
        // has to check for this, as FitWindow does. Otherwise cut is at least 1, so each pass
        // shortens the rest and the loop ends.
        if (cut == 0) break;
        std::u32string head = rest.substr(0, cut);
        while (!head.empty() && head.back() == U' ') head.pop_back();
        lines.push_back(FromU32(head));
        rest = rest.substr(cut);
        while (!rest.empty() && rest.front() == U' ') rest.erase(rest.begin());
    }
    if (!rest.empty()) lines.push_back(FromU32(rest));
    return lines;
}

// Each entry of the text starts on a new line and is wrapped by itself; short entries are not
// joined. An empty entry adds no line. Text that does not fit raises an exception instead of being
// cut, and within MakeDemo that exception becomes the error message.
std::vector<std::string> FitWindow(const std::vector<std::string>& text, double columns,
                                   size_t maxLines) {
    std::vector<std::string> lines;
    for (const std::string& t : text)
        for (const std::string& l : Wrap(t, columns)) {
            // Catches the piece that Wrap could not break.
            if (DisplayWidth(l) > columns)
                throw std::runtime_error("line too wide for its window: " + l);
            lines.push_back(l);
        }
    // More lines than maxLines, which cannot be negative, means at least one line, so lines[0]
    // exists for the message.
    if (lines.size() > maxLines)
        throw std::runtime_error("text too long for its window: " + lines[0]);
    // Longer results have already thrown, so this only pads with empty strings and the caller gets
    // exactly maxLines entries.
    lines.resize(maxLines);
    return lines;
}

// Works on its own copy of the text, so lines from the shared table stay as templates for the next
// name. {opp} is replaced throughout before {you} is looked for.
std::string Fill(std::string text, const std::string& opp, const std::string& you) {
    for (auto [key, value] : {std::pair<std::string, std::string>{"{opp}", opp}, {"{you}", you}}) {
        // Each search starts again from the beginning, which handles a placeholder that occurs
        // several times. A name must therefore not contain the placeholder it replaces.
        for (size_t at; (at = text.find(key)) != std::string::npos;)
            text.replace(at, key.size(), value);
    }
    return text;
}

// Returns three lines in the winner's manner of speech. The choice rests only on the two fighters,
// with no random draw, so a given pair gets the same message each time.
std::array<std::string, 3> WinMessage(const Character& winner, const Character& loser) {
    const Speech& sp = SpeechOf(winner.personality);
    // A fighter who beats a copy of himself gets fixed lines; these name no opponent and need no
    // filling.
    if (winner.no == loser.no) return sp.mirrorMsg;
    // Two different victory lines, picked by the pair, around the remark on the loser.
    size_t n = sp.victory.size();
    // With five victory lines, winner 3 and loser 4 give (3 + 4) % 5 = 2.
    size_t first = size_t(winner.no + loser.no) % n;
    size_t last = (first + 1 + size_t(loser.no) % (n - 1)) % n;
    // The loser's style selects the remark, but the wording comes from the winner's entry. The
    // value of the style must stay below the number of remarks.
    return {sp.victory[first], Fill(sp.styleRemark[size_t(loser.style)], loser.name),
            sp.victory[last]};
}
