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
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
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

static void ScanFolder(void) {
    DIR* dir = opendir(".");
    if (!dir) Die(".");
    while (readdir(dir)) {
    }
    closedir(dir);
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

/* A temporary file beside `target`, ours by its name and locked while it lives. */
static int CreateTemporary(const char* target, char* name, size_t size) {
    struct stat st;
    if (lstat(target, &st) == 0) /* an old target must take writing, as it would in place */
        Close(Open(target, O_WRONLY | O_NONBLOCK | O_NOFOLLOW));
    const int folder = Open(".", O_RDONLY | O_DIRECTORY); /* the folder's own flags */
    int flags = 0;
    ioctl(folder, FS_IOC_GETFLAGS, &flags);
    Close(folder);
    ScanFolder(); /* for stale temporary files of ours */
    snprintf(name, size, ".%s.kelva-new-XXXXXX", target);
    const int fd = mkostemp(name, O_CLOEXEC);
    if (fd < 0) Die("mkostemp");
    if (flock(fd, LOCK_EX) != 0) Die("flock");
    if (fstat(fd, &st) != 0 || lstat(name, &st) != 0) Die("stat");
    return fd;
}

/* The temporary file synced, given its mode and renamed over the target, and the
 * folder synced after the rename. */
static void PutInPlace(int fd, const char* name, const char* target) {
    if (rename(name, target) != 0) Die("rename");
    const int folder = Open(".", O_RDONLY | O_DIRECTORY);
    if (fsync(folder) != 0) Die("fsync folder");
    Close(folder);
    Close(fd);
}

static void Sync(int fd) {
    if (fsync(fd) != 0) Die("fsync");
    if (fchmod(fd, 0644) != 0) Die("fchmod");
}

/* One part of a temporary file: opened for appending, checked to be the same file. */
static int OpenPart(const char* name, int whole) {
    struct stat st;
    const int fd = Open(name, O_WRONLY | O_APPEND | O_NOFOLLOW);
    if (fstat(whole, &st) != 0 || fstat(fd, &st) != 0) Die("fstat");
    return fd;
}

/* The generator: reads the configuration and the news file; each screen file is written
 * into a temporary file beside it, which every page opens for appending and closes
 * again (the ANSI page, then the plain page); at the end both are synced, then renamed
 * into place; then the fixed 100 ms pause. */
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
    /* Neither screen path names a data file. */
    for (int i = 0; i < 2; ++i) {
        stat("kelva.cfg", &st);
        stat(i == 0 ? ansiPath : plainPath, &st);
        stat("Kelva.txt", &st);
        stat(i == 0 ? ansiPath : plainPath, &st);
    }
    char ansiTemp[300], plainTemp[300];
    const int ansiWhole = CreateTemporary(ansiPath, ansiTemp, sizeof ansiTemp);
    const int plainWhole = CreateTemporary(plainPath, plainTemp, sizeof plainTemp);
    char* ansi = malloc(ansiBytes);
    char* plain = malloc(plainBytes);
    if (!ansi || !plain) Die("malloc");
    memset(ansi, 'a', ansiBytes);
    memset(plain, 'p', plainBytes);
    ReadThrough(news, -1);
    for (int page = 0; page < pages; ++page) {
        const int a = OpenPart(ansiTemp, ansiWhole);
        const int p = OpenPart(plainTemp, plainWhole);
        Write(a, ansi, ansiBytes);
        Close(a);
        Write(p, plain, plainBytes);
        Close(p);
    }
    Close(news);
    Sync(ansiWhole);
    Sync(plainWhole);
    PutInPlace(ansiWhole, ansiTemp, ansiPath);
    PutInPlace(plainWhole, plainTemp, plainPath);
    const struct timespec pause = {0, 100 * 1000 * 1000};
    nanosleep(&pause, NULL);
    return 0;
}

/* A news page save as the news editor makes it: page 1 read when the editor opens; at
 * its end the news file copied into a temporary file that becomes KELVA1.TXT (synced,
 * renamed, the folder synced), then KELVA1.TXT copied into a temporary file that becomes
 * the news file in the same way. */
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
    lstat("kelva1.txt", &st);
    char copyTemp[300];
    int copyWhole = CreateTemporary("kelva1.txt", copyTemp, sizeof copyTemp);
    int part = OpenPart(copyTemp, copyWhole);
    ReadThrough(news, part);
    Close(news);
    Close(part);
    Sync(copyWhole);
    if (rename(copyTemp, "kelva1.txt") != 0) Die("rename");
    int folder = Open(".", O_RDONLY | O_DIRECTORY);
    if (fsync(folder) != 0) Die("fsync folder");
    Close(folder);
    if (lseek(copyWhole, 0, SEEK_SET) != 0) Die("lseek");

    Lookup("Kelva.txt");
    char newsTemp[300];
    const int newsWhole = CreateTemporary("Kelva.txt", newsTemp, sizeof newsTemp);
    part = OpenPart(newsTemp, newsWhole);
    ReadThrough(copyWhole, part);
    Close(copyWhole);
    Close(part);
    Sync(newsWhole);
    PutInPlace(newsWhole, newsTemp, "Kelva.txt");
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 5 && strcmp(argv[1], "generator") == 0)
        return Generator(atoi(argv[2]), strtoul(argv[3], NULL, 10), strtoul(argv[4], NULL, 10));
    if (argc == 2 && strcmp(argv[1], "save") == 0) return Save();
    fprintf(stderr, "usage: file_life generator PAGES ANSI_BYTES PLAIN_BYTES | file_life save\n");
    return 2;
}
