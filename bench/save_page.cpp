// A news page save in a program of its own, as the news editor makes it: page 1 read
// when the editor opens, written back when it is left. The benchmark runs it whole,
// start-up included, against bench/file_life.c's save.
#include "data_files/news_file.h"

int main() {
    const kelva::NewsPage page = kelva::ReadNewsPage(1);
    kelva::ReplaceNewsPage(1, page);
    return 0;
}
