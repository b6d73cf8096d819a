/*
 * Runs the writers of the data folder in a fixed order inside one try block, with a single
 * DemoWriter shared by all of them. The first std::exception ends the run: the writers after the
 * failing one are not called, and the exception's text goes to the caller.
 */
#include "tools/mkdemo/MakeDemo.h"
#include "tools/mkdemo/BattleScripts.h"
#include "tools/mkdemo/CharacterFiles.h"
#include "tools/mkdemo/DemoWriter.h"
#include "tools/mkdemo/Endings.h"
#include "tools/mkdemo/Manual.h"
#include "tools/mkdemo/MusicList.h"
#include "tools/mkdemo/Portraits.h"
#include "tools/mkdemo/ProjectFiles.h"
#include "tools/mkdemo/Roster.h"
#include "tools/mkdemo/Scenery.h"
#include "tools/mkdemo/SoundEffects.h"
#include "tools/mkdemo/Speech.h"
#include "tools/mkdemo/SpriteSheet.h"
#include "tools/mkdemo/Stories.h"
#include "tools/mkdemo/TitleArt.h"
#include "tools/mkdemo/WordFiles.h"
#include <exception>

bool MakeDemo(const std::string& dir, std::string& error) {
    try {
        DemoWriter out(dir);
        WriteProjectFiles(out, kProject);
        WriteWordFiles(out);
        WriteSoundEffects(out);
        WriteMusic(out);
        WriteTitleArt(out, kProject);
        WriteBackgrounds(out, kProject);
        WritePortraits(out, kProject);
        for (const Character& c : Roster()) WriteSpriteSheet(out, c, kProject);
        WriteVoices(out, kProject);
        WriteCharacterFiles(out, kProject);
        WriteBattleScripts(out, kProject);
        WriteStories(out, kProject);
        WriteEndings(out, kProject);
        WriteManual(out, kProject);
        WriteFileList(out);
        return true;
    } catch (const std::exception& e) {
        // The caller's string is assigned only here; after a successful run it still holds
        // whatever it held before.
        error = e.what();
        return false;
    }
}
