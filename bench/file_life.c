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
#include <linux/fs.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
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

/* The data files' lock: the current folder, locked shared for a read and exclusively
 * for a save. Its descriptor. */
static int LockFolder(int operation) {
    const int fd = Open(".", O_RDONLY | O_DIRECTORY);
    if (flock(fd, operation | LOCK_NB) != 0) Die("flock folder");
    return fd;
}

/* A temporary file beside `target` in the folder `folder`, ours by its name and locked
 * while it lives; the old target opened first, as it would be written in place. */
static int CreateTemporary(int folder, const char* target, char* name, size_t size) {
    struct stat st;
    int old = -1;
    if (fstatat(folder, target, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        old = openat(folder, target, O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (old < 0) Die(target);
    }
    int flags = 0;
    ioctl(folder, FS_IOC_GETFLAGS, &flags); /* the folder's own flags */
    const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) Die(".");
    DIR* dir = fdopendir(listing); /* for stale temporary files of ours */
    if (!dir) Die(".");
    while (readdir(dir)) {
    }
    closedir(dir);
    snprintf(name, size, ".%s.kelva-new-%06d", target, (int)getpid() % 1000000);
    const int fd = openat(folder, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) Die("create temporary");
    if (flock(fd, LOCK_EX) != 0) Die("flock");
    if (fstat(fd, &st) != 0 || fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) Die("stat");
    if (old >= 0) Close(old);
    return fd;
}

/* The target's folder, as every replace opens it. */
static int OpenFolder(void) {
    return Open(".", O_RDONLY | O_DIRECTORY);
}

/* The temporary file renamed over the target once the target is checked to be the
 * file found at the start, and the folder synced after the rename. */
static void Rename(int folder, const char* name, const char* target) {
    struct stat st;
    if (fstatat(folder, target, &st, AT_SYMLINK_NOFOLLOW) != 0) Die("stat");
    if (renameat(folder, name, folder, target) != 0) Die("rename");
    if (fsync(folder) != 0) Die("fsync folder");
}

static void PutInPlace(int folder, int fd, const char* name, const char* target) {
    Rename(folder, name, target);
    Close(fd);
    Close(folder);
}

static void Sync(int fd) {
    if (fsync(fd) != 0) Die("fsync");
    if (fchmod(fd, 0644) != 0) Die("fchmod");
}

/* One part of a temporary file: a descriptor of its own for the same open file. */
static int OpenPart(int whole) {
    const int fd = fcntl(whole, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) Die("dup");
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
    Close(LockFolder(LOCK_SH));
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

    const int lock = LockFolder(LOCK_SH);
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
    const int ansiFolder = OpenFolder();
    const int ansiWhole = CreateTemporary(ansiFolder, ansiPath, ansiTemp, sizeof ansiTemp);
    const int plainFolder = OpenFolder();
    const int plainWhole = CreateTemporary(plainFolder, plainPath, plainTemp, sizeof plainTemp);
    char* ansi = malloc(ansiBytes);
    char* plain = malloc(plainBytes);
    if (!ansi || !plain) Die("malloc");
    memset(ansi, 'a', ansiBytes);
    memset(plain, 'p', plainBytes);
    ReadThrough(news, -1);
    for (int page = 0; page < pages; ++page) {
        const int a = OpenPart(ansiWhole);
        const int p = OpenPart(plainWhole);
        Write(a, ansi, ansiBytes);
        Close(a);
        Write(p, plain, plainBytes);
        Close(p);
    }
    Close(news);
    Close(lock);
    Sync(ansiWhole);
    Sync(plainWhole);
    PutInPlace(ansiFolder, ansiWhole, ansiTemp, ansiPath);
    PutInPlace(plainFolder, plainWhole, plainTemp, plainPath);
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
    int lock = LockFolder(LOCK_SH);
    Lookup("Kelva.txt");
    int news = Open("Kelva.txt", O_RDONLY | O_NONBLOCK);
    if (read(news, buffer, BufferSize) < 0) Die("read");
    Close(news);
    Close(lock);

    lock = LockFolder(LOCK_EX);
    Lookup("KELVA.TXT");
    news = Open("Kelva.txt", O_RDONLY | O_NONBLOCK);
    if (fstat(news, &st) != 0) Die("fstat");
    Lookup("KELVA1.TXT");
    int folder = OpenFolder();
    char copyTemp[300];
    const int copyWhole = CreateTemporary(folder, "kelva1.txt", copyTemp, sizeof copyTemp);
    int part = OpenPart(copyWhole);
    ReadThrough(news, part);
    Close(news);
    Close(part);
    Sync(copyWhole);
    Rename(folder, copyTemp, "kelva1.txt");
    Close(folder);
    if (lseek(copyWhole, 0, SEEK_SET) != 0) Die("lseek");

    Lookup("Kelva.txt");
    folder = OpenFolder();
    char newsTemp[300];
    const int newsWhole = CreateTemporary(folder, "Kelva.txt", newsTemp, sizeof newsTemp);
    part = OpenPart(newsWhole);
    ReadThrough(copyWhole, part);
    Close(copyWhole);
    Close(part);
    Sync(newsWhole);
    PutInPlace(folder, newsWhole, newsTemp, "Kelva.txt");
    Close(lock);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 5 && strcmp(argv[1], "generator") == 0)
        return Generator(atoi(argv[2]), strtoul(argv[3], NULL, 10), strtoul(argv[4], NULL, 10));
    if (argc == 2 && strcmp(argv[1], "save") == 0) return Save();
    fprintf(stderr, "usage: file_life generator PAGES ANSI_BYTES PLAIN_BYTES | file_life save\n");
    return 2;
}
