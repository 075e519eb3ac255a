#include "generator/generator_main.h"

int main() {
    return kelva::GeneratorMain();
}
