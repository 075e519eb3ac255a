// kelvarineconfig: the setup program, in which the sysop edits the configuration and the
// news pages.
#include "platform/pc.h"
#include "setup/main_menu.h"

int main() {
    kelva::StartSession();
    kelva::MainMenu();
}
