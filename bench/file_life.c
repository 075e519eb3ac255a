/* The yardsticks of the benchmark table: minimal programs that do the same file work as
 * the generator and as a news page save, and nothing else (no line reading, no page
 * building), so that a ratio near 1 means the program is at the limit its file life sets.
 *
 *   file_life generator PAGES ANSI_BYTES PLAIN_BYTES   (in the generator's folder)
 *   file_life save                                     (in the setup program's folder)
 *
 * Each step below stands for a step of the real program. When the programs' file life
 * changes, change the step here: files_bench counts the file calls of both under strace
 * and prints any difference in its table. */
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum { BufferSize = 64 * 1024 };
static char buffer[BufferSize];

static void Die(const char* what) {
    perror(what);
    exit(1);
}

static int Open(const char* path, int flags) {
    const int fd = open(path, flags | O_CLOEXEC, 0666);
    if (fd < 0) Die(path);
    return fd;
}

static void Close(int fd) {
    if (close(fd) != 0) Die("close");
}

static void Write(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n <= 0) Die("write");
        data += n;
        size -= (size_t)n;
    }
}

/* A file read through the 64 KiB buffer, all of it; its size. */
static size_t ReadThrough(int fd, int out) {
    size_t total = 0;
    ssize_t n;
    while ((n = read(fd, buffer, BufferSize)) > 0) {
        if (out >= 0) Write(out, buffer, (size_t)n);
        total += (size_t)n;
    }
    if (n < 0) Die("read");
    return total;
}

/* Line `n` (1-based) of a short CR LF file, into `line`. */
static void ConfigLine(const char* text, int n, char* line, size_t size) {
    for (int i = 1; i < n && text; ++i) {
        text = strchr(text, '\n');
        if (text) ++text;
    }
    size_t len = 0;
    while (text && text[len] && text[len] != '\r' && text[len] != '\n' && len + 1 < size)
        ++len;
    if (text) memcpy(line, text, len);
    line[len] = 0;
}

/* A fixed name looked up as the file layer does: the lower-case name, else a case-blind
 * match in the folder. */
static void Lookup(const char* name) {
    char lower[64];
    size_t i = 0;
    for (; name[i] && i + 1 < sizeof lower; ++i)
        lower[i] = (char)(name[i] >= 'A' && name[i] <= 'Z' ? name[i] - 'A' + 'a' : name[i]);
    lower[i] = 0;
    struct stat st;
    if (lstat(lower, &st) == 0) return;
    DIR* dir = opendir(".");
    if (!dir) Die(".");
    while (readdir(dir)) {
    }
    closedir(dir);
}

/* The generator: reads the configuration and the news file; creates both screen files
 * at the first page and appends to them after; each page opens both, writes the ANSI
 * page and closes it, writes the plain page and closes it; then the fixed 100 ms pause. */
static int Generator(int pages, size_t ansiBytes, size_t plainBytes) {
    static const char banner[] = "Creating Output-Screens\nReady !!\n";
    Write(2, banner, sizeof banner - 1);
    struct stat st;
    Lookup("Kelva.Cfg");
    int fd = Open("kelva.cfg", O_RDONLY);
    if (fstat(fd, &st) != 0) Die("fstat");
    const ssize_t got = read(fd, buffer, BufferSize - 1);
    if (got < 0) Die("read");
    buffer[got] = 0;
    Close(fd);
    char ansiPath[256], plainPath[256];
    ConfigLine(buffer, 2, ansiPath, sizeof ansiPath);
    ConfigLine(buffer, 3, plainPath, sizeof plainPath);

    Lookup("Kelva.txt");
    const int news = Open("Kelva.txt", O_RDONLY);
    if (fstat(news, &st) != 0) Die("fstat");
    char* ansi = malloc(ansiBytes);
    char* plain = malloc(plainBytes);
    if (!ansi || !plain) Die("malloc");
    memset(ansi, 'a', ansiBytes);
    memset(plain, 'p', plainBytes);
    ReadThrough(news, -1);
    for (int page = 0; page < pages; ++page) {
        const int flags = O_WRONLY | (page == 0 ? O_CREAT | O_TRUNC : O_APPEND);
        const int a = Open(ansiPath, flags);
        const int p = Open(plainPath, flags);
        Write(a, ansi, ansiBytes);
        Close(a);
        Write(p, plain, plainBytes);
        Close(p);
    }
    Close(news);
    const struct timespec pause = {0, 100 * 1000 * 1000};
    nanosleep(&pause, NULL);
    return 0;
}

/* A news page save as the news editor makes it: page 1 read when the editor opens; at
 * its end the news file copied into KELVA1.TXT with the page in place, then KELVA1.TXT
 * copied into a temporary file beside the news file, which is synced, given the old
 * file's mode, renamed over it, and the folder synced. */
static int Save(void) {
    struct stat st;
    Lookup("Kelva.txt");
    int news = Open("Kelva.txt", O_RDONLY);
    if (fstat(news, &st) != 0) Die("fstat");
    if (read(news, buffer, BufferSize) < 0) Die("read");
    Close(news);

    Lookup("KELVA.TXT");
    news = Open("Kelva.txt", O_RDONLY);
    if (fstat(news, &st) != 0) Die("fstat");
    Lookup("KELVA1.TXT");
    int temp = Open("kelva1.txt", O_WRONLY | O_CREAT | O_TRUNC);
    ReadThrough(news, temp);
    Close(news);
    Close(temp);

    Lookup("kelva1.txt");
    temp = Open("kelva1.txt", O_RDONLY);
    if (fstat(temp, &st) != 0) Die("fstat");
    Lookup("Kelva.txt");
    if (lstat("Kelva.txt", &st) != 0) Die("Kelva.txt");
    const int probe = Open("Kelva.txt", O_WRONLY);
    if (fstat(probe, &st) != 0) Die("fstat");
    Close(probe);
    char name[] = ".Kelva.txt.XXXXXX";
    const int out = mkostemp(name, O_CLOEXEC);
    if (out < 0) Die("mkostemp");
    ReadThrough(temp, out);
    Close(temp);
    if (fsync(out) != 0) Die("fsync");
    if (fchmod(out, st.st_mode & 07777) != 0) Die("fchmod");
    Close(out);
    if (rename(name, "Kelva.txt") != 0) Die("rename");
    const int folder = Open(".", O_RDONLY | O_DIRECTORY);
    if (fsync(folder) != 0) Die("fsync folder");
    Close(folder);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 5 && strcmp(argv[1], "generator") == 0)
        return Generator(atoi(argv[2]), strtoul(argv[3], NULL, 10), strtoul(argv[4], NULL, 10));
    if (argc == 2 && strcmp(argv[1], "save") == 0) return Save();
    fprintf(stderr, "usage: file_life generator PAGES ANSI_BYTES PLAIN_BYTES | file_life save\n");
    return 2;
}
