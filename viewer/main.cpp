#include "viewer/view_main.h"

int main(int argc, char** argv) {
    return kelva::ViewMain(argc, argv);
}
