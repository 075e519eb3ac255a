#include "setup/main_menu.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/pc/pc.h"
#include "platform/pc/text_console.h"
#include "setup/about_window.h"
#include "setup/dialog_parts.h"
#include "setup/main_screen.h"
#include "setup/news_editor.h"
#include "setup/system_setup.h"
#include "toolkit/field_editor.h"
#include "toolkit/menu.h"
#include "toolkit/screen.h"
#include "toolkit/windows.h"

namespace kelva {

namespace {

// Four bar entries without drop-down items, so the menu's result is the bar's number.
enum MenuChoice : std::uint16_t {
    EscOnMenu = 0,
    ProgramInfo = 1,
    SystemChoice = 2,
    EditChoice = 3,
    QuitChoice = 4,
};
const std::array<std::string, 4> MenuEntries = {"| Program Info ", "| System ", "| Edit   ",
                                                "| Quit   "};

} // namespace

void StartSetupToolkit() {
    InitVideo();
    InitWindows();
    InitInput();
    InitMenu();
    Menu.MenuHelpHook = ShowMenuHelp;
}

void MainMenu() {
    StartSetupToolkit();
    ConsoleClear();
    ConsoleSetForeground(MenuFg);
    DrawMainScreen();

    // The entry just used is highlighted again when the menu comes back.
    std::uint16_t choice = ProgramInfo;
    for (;;) {
        choice = RunMenu(MenuEntries.data(), MenuEntries.size(), choice);
        switch (choice) {
        case ProgramInfo:
            ShowAbout();
            break;
        case SystemChoice:
            EditSystemSetup();
            break;
        case EditChoice:
            EditNewsPage();
            break;
        case EscOnMenu:
        case QuitChoice:
            QuitSetup();
        }
    }
}

void QuitSetup() {
    ConsoleClear();
    ConsoleWriteLine(" See ya later ! ");
    EndProgram(0);
}

} // namespace kelva
