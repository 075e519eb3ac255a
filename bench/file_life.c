/* The yardsticks of the benchmark table: minimal programs that do the same work as the
 * generator's file life and as a news page save, and nothing else, so that a ratio near 1
 * means the program is at the limit its work sets.
 *
 *   file_life generator PAGES ANSI_BYTES PLAIN_BYTES   (in the generator's folder)
 *   file_life documented PAGES ANSI_BYTES PLAIN_BYTES  (the same pages, the bare life)
 *   file_life save                                     (in the setup program's folder)
 *   file_life copy                                     (two plain copies, for context)
 *
 * The generator's yardstick writes pages of the sizes the generator wrote (no page is
 * built); the documented life opens, writes and closes each screen file per page, with
 * no temporary file and no sync. The save is the whole save: page 1 read by the line
 * rules, the news file copied line by line into KELVA1.TXT with page 1 replaced, that
 * copy put back byte for byte.
 *
 * Each step below stands for a step of the real program. When the programs' file life
 * changes, change the step here: files_bench counts the file calls of both under strace,
 * compares what they wrote, and fails on any difference. */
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

/* The generator's start: its banner, the configuration read for the two screen paths. */
static void StartGenerator(char* ansiPath, char* plainPath, size_t size) {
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
    ConfigLine(buffer, 2, ansiPath, size);
    ConfigLine(buffer, 3, plainPath, size);
}

/* Pages of the sizes given, filled with filler bytes. */
static void FillerPages(char** ansi, size_t ansiBytes, char** plain, size_t plainBytes) {
    *ansi = malloc(ansiBytes);
    *plain = malloc(plainBytes);
    if (!*ansi || !*plain) Die("malloc");
    memset(*ansi, 'a', ansiBytes);
    memset(*plain, 'p', plainBytes);
}

/* The generator: reads the configuration and the news file; each screen file is written
 * into a temporary file beside it, which every page opens for appending and closes
 * again (the ANSI page, then the plain page); at the end both are synced, then renamed
 * into place; then the fixed 100 ms pause. */
static int Generator(int pages, size_t ansiBytes, size_t plainBytes) {
    char ansiPath[256], plainPath[256];
    StartGenerator(ansiPath, plainPath, sizeof ansiPath);
    struct stat st;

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
    char *ansi, *plain;
    FillerPages(&ansi, ansiBytes, &plain, plainBytes);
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

/* The generator's documented life: the same reads, then each screen file opened (created
 * for the first page, appended to after it), written and closed for every page; no
 * temporary file, no sync; then the pause. */
static int Documented(int pages, size_t ansiBytes, size_t plainBytes) {
    char ansiPath[256], plainPath[256];
    StartGenerator(ansiPath, plainPath, sizeof ansiPath);
    Lookup("Kelva.txt");
    const int news = Open("Kelva.txt", O_RDONLY);
    char *ansi, *plain;
    FillerPages(&ansi, ansiBytes, &plain, plainBytes);
    ReadThrough(news, -1);
    for (int page = 0; page < pages; ++page) {
        const int how = O_WRONLY | (page == 0 ? O_CREAT | O_TRUNC : O_APPEND);
        const int a = Open(ansiPath, how);
        Write(a, ansi, ansiBytes);
        Close(a);
        const int p = Open(plainPath, how);
        Write(p, plain, plainBytes);
        Close(p);
    }
    Close(news);
    const struct timespec pause = {0, 100 * 1000 * 1000};
    nanosleep(&pause, NULL);
    return 0;
}

/* The line rules of the data files, as lean as they go: a line ends at a CR (an LF right
 * after it belongs to the line end), a lone LF is text, a Ctrl-Z ends the file wherever
 * it stands and stays unread, a line keeps its first 255 characters. The Ctrl-Z is looked
 * for once per buffer, the CRs with memchr. */
enum { MaxLine = 255, CtrlZ = 26, PageLines = 24 };

typedef struct {
    int fd;
    char data[BufferSize];
    size_t pos, end;
    size_t mark; /* the buffer's first Ctrl-Z, or its end */
    int physicalEnd;
} Input;

typedef struct {
    int fd;
    char data[BufferSize];
    size_t end;
} Output;

static Input input;
static Output output;

/* The bytes not yet taken, refilled when none are left; 0 only at the physical end. */
static size_t Available(Input* in) {
    if (in->pos < in->end) return in->end - in->pos;
    if (in->physicalEnd) return 0;
    const ssize_t n = read(in->fd, in->data, BufferSize);
    if (n < 0) Die("read");
    in->pos = 0;
    in->end = (size_t)n;
    if (n == 0) {
        in->physicalEnd = 1;
        return 0;
    }
    const char* mark = memchr(in->data, CtrlZ, (size_t)n);
    in->mark = mark ? (size_t)(mark - in->data) : (size_t)n;
    return (size_t)n;
}

static void Begin(Input* in, int fd) {
    in->fd = fd;
    in->pos = in->end = 0;
    in->physicalEnd = 0;
}

static size_t ReadLine(Input* in, char* line) {
    size_t length = 0;
    for (;;) {
        const size_t size = Available(in);
        if (size == 0) return length;
        const char* at = in->data + in->pos;
        const size_t text = in->mark - in->pos;
        const char* cr = memchr(at, '\r', text);
        const size_t run = cr ? (size_t)(cr - at) : text;
        const size_t take = run < MaxLine - length ? run : MaxLine - length;
        memcpy(line + length, at, take);
        length += take;
        if (run == size) {
            in->pos += run;
            continue;
        }
        if (!cr) {
            in->pos += run;
            return length;
        }
        in->pos += run + 1;
        if (Available(in) > 0 && in->data[in->pos] == '\n') ++in->pos;
        return length;
    }
}

static int AtEnd(Input* in) {
    return Available(in) == 0 || in->data[in->pos] == CtrlZ;
}

/* Through the 64 KiB buffer: what would overflow it sends what waits first, and a piece
 * as large as the buffer goes out whole. */
static void Put(Output* out, const char* data, size_t size) {
    if (out->end + size > BufferSize) {
        Write(out->fd, out->data, out->end);
        out->end = 0;
        if (size >= BufferSize) {
            Write(out->fd, data, size);
            return;
        }
    }
    memcpy(out->data + out->end, data, size);
    out->end += size;
}

static void PutLine(Output* out, const char* line, size_t length) {
    Put(out, line, length);
    Put(out, "\r\n", 2);
}

/* `count` lines copied by the line rules, empty past the end. Lines that end in CR LF
 * within the buffer, 255 characters or fewer, go out as they stand, a run at a time. */
static void CopyLines(Input* in, Output* out, int count) {
    char line[MaxLine];
    while (count > 0) {
        const size_t size = Available(in);
        const char* at = in->data + in->pos;
        const size_t text = size ? in->mark - in->pos : 0;
        size_t run = 0;
        while (count > 0) {
            const char* cr = memchr(at + run, '\r', text - run);
            if (!cr) break;
            const size_t length = (size_t)(cr - (at + run));
            if (length > MaxLine || run + length + 1 >= size || cr[1] != '\n') break;
            run += length + 2;
            --count;
        }
        if (run > 0) {
            Put(out, at, run);
            in->pos += run;
            continue;
        }
        PutLine(out, line, ReadLine(in, line));
        --count;
    }
}

/* A news page save as the news editor makes it: page 1 read by the line rules when the
 * editor opens; at its end the news file copied line by line into a temporary file that
 * becomes KELVA1.TXT (synced, renamed, the folder synced), page 1 replaced by the page
 * read and the file padded to whole pages, then KELVA1.TXT copied byte for byte into a
 * temporary file that becomes the news file in the same way. */
static int Save(void) {
    static char page[PageLines][MaxLine];
    size_t lengths[PageLines];
    struct stat st;
    Lookup("Kelva.txt");
    int news = Open("Kelva.txt", O_RDONLY);
    if (fstat(news, &st) != 0) Die("fstat");
    Begin(&input, news);
    for (int i = 0; i < PageLines; ++i)
        lengths[i] = ReadLine(&input, page[i]);
    Close(news);

    Lookup("KELVA.TXT");
    news = Open("Kelva.txt", O_RDONLY);
    if (fstat(news, &st) != 0) Die("fstat");
    Begin(&input, news);
    Lookup("KELVA1.TXT");
    lstat("kelva1.txt", &st);
    char copyTemp[300];
    int copyWhole = CreateTemporary("kelva1.txt", copyTemp, sizeof copyTemp);
    int part = OpenPart(copyTemp, copyWhole);
    output.fd = part;
    output.end = 0;
    for (int i = 0; i < PageLines; ++i)
        PutLine(&output, page[i], lengths[i]);
    char skipped[MaxLine];
    for (int i = 0; i < PageLines; ++i)
        ReadLine(&input, skipped);
    do {
        CopyLines(&input, &output, PageLines);
    } while (!AtEnd(&input));
    Close(news);
    Write(part, output.data, output.end);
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

/* Context for the save: the news file copied twice through the 64 KiB buffer, no line
 * read, nothing synced. */
static int Copy(void) {
    const char* names[3] = {"Kelva.txt", "copy1.txt", "copy2.txt"};
    for (int i = 0; i < 2; ++i) {
        const int from = Open(names[i], O_RDONLY);
        const int to = Open(names[i + 1], O_WRONLY | O_CREAT | O_TRUNC);
        ReadThrough(from, to);
        Close(from);
        Close(to);
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 5 && strcmp(argv[1], "generator") == 0)
        return Generator(atoi(argv[2]), strtoul(argv[3], NULL, 10), strtoul(argv[4], NULL, 10));
    if (argc == 5 && strcmp(argv[1], "documented") == 0)
        return Documented(atoi(argv[2]), strtoul(argv[3], NULL, 10), strtoul(argv[4], NULL, 10));
    if (argc == 2 && strcmp(argv[1], "save") == 0) return Save();
    if (argc == 2 && strcmp(argv[1], "copy") == 0) return Copy();
    fprintf(stderr, "usage: file_life generator|documented PAGES ANSI_BYTES PLAIN_BYTES | "
                    "file_life save | file_life copy\n");
    return 2;
}
