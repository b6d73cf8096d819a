// The 32 fighters of the demo set: one table that drives every file made for them
// (sheets, cards, faces, backgrounds, voices, themes, character files and scripts).
#pragma once
#include <QColor>
#include <array>
#include <string>
#include <vector>

enum class Hair {
    Spiky,
    Short,
    Long,
    Ponytail,
    Twintails,
    Bob,
    Buns,
    Curly,
    Bald,
    Mohawk,
    Wild,
    Topknot
};
enum class Headwear {
    None,
    Headband,
    Cap,
    WitchHat,
    CatEars,
    WolfEars,
    RoundEars,
    BunnyEars,
    Helmet,
    Crown,
    Hood,
    Ribbon,
    StrawHat,
    TopHat,
    ChefHat,
    Turban,
    Headset,
    NightCap,
    Leaf
};
enum class Outfit {
    Gi,
    Blazer,
    Dress,
    Robe,
    Armor,
    Suit,
    Hoodie,
    Kimono,
    LabCoat,
    Sporty,
    Ninja,
    Qipao,
    Apron,
    Pajamas,
    Sailor
};
enum class Prop {
    None,
    Sword,
    Katana,
    Staff,
    Fan,
    Hammer,
    Book,
    Keyboard,
    Mic,
    Harisen,
    Cane,
    RollingPin,
    Wand,
    Pillow
};
enum class Tail { None, Cat, Fluffy };
enum class Personality {
    Hot,
    Cool,
    Cheerful,
    Brute,
    Mystic,
    Ninja,
    Elder,
    Robot,
    Posh,
    Mischief,
    Serious,
    Gentle,
    Laid,
    Villain
};
// How the fighter attacks; chooses the battle animations and the effect sprites.
enum class FightStyle { Brawler, Mage, Blade, Ninja, Robot, Trickster };
enum class Scene {
    Dojo,
    City,
    Park,
    Harbor,
    Forest,
    Shrine,
    Mountain,
    Lab,
    Castle,
    Street,
    Classroom,
    Beach,
    Snow,
    Stage,
    Bamboo,
    Desert,
    Space
};
enum class TimeOfDay { Day, Evening, Night };
enum class MusicStyle {
    Heroic,
    Cool,
    Cheerful,
    Wild,
    Mystic,
    Ninja,
    Japanese,
    Chip,
    Elegant,
    Mischief,
    March,
    Sporty,
    Quirky,
    Relaxed,
    Lullaby,
    Idol,
    Exotic,
    Jazz,
    Punk,
    Villain
};

struct Look {
    QColor skin, hair, main, accent, eyes, aura;
    Hair hairStyle = Hair::Short;
    Headwear hat = Headwear::None;
    Outfit outfit = Outfit::Gi;
    Prop prop = Prop::None;
    Tail tail = Tail::None;
    double height = 1.0; // body length factor
    double width = 1.0;  // body width factor
    bool glasses = false, beard = false, cape = false, scarf = false;
    // Set after the table: details that only a few fighters have.
    bool skirt = false, blush = false, robot = false;
    QColor capeColour = QColor(); // invalid: the accent colour
};

struct Character {
    int no = 0; // set by the table's order
    std::string name;
    int pow, dex, mag;
    int rival;
    Personality personality;
    FightStyle style;
    Scene scene;
    TimeOfDay time;
    MusicStyle music;
    Look look;
    double voicePitch;                    // hertz
    double voiceFormant;                  // 1.0 adult man; higher for smaller voices
    std::vector<std::string> description; // at most five lines
    std::array<std::string, 6> moves;     // battle command names; the last one finishes
    std::vector<std::string> ending;      // lines of the character's ending
};

const std::vector<Character>& Roster();
// Music numbers: the pieces of the screens and a theme for every character.
inline int ThemeMusic(int chr) {
    return 30 + chr;
}
