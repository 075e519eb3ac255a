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
 * no lock, no temporary file and no sync. The save is the whole save: page 1 read by the
 * line rules, the news file copied line by line into KELVA1.TXT with page 1 replaced,
 * that copy put back byte for byte. Both yardsticks hold the folder lock the programs
 * hold (shared while reading, exclusive while saving) and name the files they replace
 * relative to a descriptor of the folder, as the programs do.
 *
 * Each step below stands for a step of the real program. When the programs' file life
 * changes, change the step here: files_bench counts the file calls of both under strace,
 * compares what they wrote, and fails on any difference. */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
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

/* A file opened as the file layer opens it: never waiting on a FIFO or taking a terminal,
 * checked, then made blocking again. */
static int OpenAt(int folder, const char* name, int flags) {
    const int fd = openat(folder, name, flags | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) Die(name);
    struct stat st;
    if (fstat(fd, &st) != 0) Die("fstat");
    const int now = fcntl(fd, F_GETFL);
    if (now < 0 || fcntl(fd, F_SETFL, now & ~O_NONBLOCK) != 0) Die("fcntl");
    return fd;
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

/* The target's folder, as every replace opens it. */
static int OpenFolder(void) {
    return Open(".", O_RDONLY | O_DIRECTORY);
}

/* The names of a file's extended attributes, listed as the save lists them to carry
 * them over. */
static void ListAttributes(int fd) {
    const ssize_t size = flistxattr(fd, NULL, 0);
    if (size < 0) Die("flistxattr");
    char* names = malloc((size_t)size + 1);
    if (!names || flistxattr(fd, names, (size_t)size) < 0) Die("flistxattr");
    free(names);
}

/* A temporary file beside `target` in the folder `folder`, ours by its name and locked
 * while it lives; the old target opened first as it would be written in place, and its
 * attributes carried over. `copyOf` is -1, or the news file when the target is its copy:
 * a name of our own, never followed as a link, opened for reading back too and given
 * the news file's permissions. */
static int CreateTemporary(int folder, const char* target, int copyOf, char* name, size_t size) {
    struct stat st;
    if (copyOf < 0) fstatat(folder, target, &st, AT_SYMLINK_NOFOLLOW); /* a link followed */
    const mode_t mask = umask(0); /* the mode a new file would get */
    umask(mask);
    int old = -1;
    if (fstatat(folder, target, &st, AT_SYMLINK_NOFOLLOW) == 0)
        old = OpenAt(folder, target, (copyOf < 0 ? O_WRONLY : O_RDWR) | O_NOFOLLOW);
    if (copyOf >= 0 && fstat(copyOf, &st) != 0) Die("fstat");
    int flags = 0;
    ioctl(folder, FS_IOC_GETFLAGS, &flags); /* the folder's own flags */
    struct statfs fs;
    if (fstatfs(folder, &fs) != 0) Die("fstatfs");
    const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) Die(".");
    DIR* dir = fdopendir(listing); /* for stale temporary files of ours */
    if (!dir) Die(".");
    while (readdir(dir)) {
    }
    closedir(dir);
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[6];
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != (ssize_t)sizeof random) Die("getrandom");
    char tail[sizeof random + 1];
    for (size_t i = 0; i < sizeof random; ++i)
        tail[i] = letters[random[i] % (sizeof letters - 1)];
    tail[sizeof random] = 0;
    snprintf(name, size, ".%s.kelva-new-%s", target, tail);
    const int fd = openat(folder, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) Die("create temporary");
    if (flock(fd, LOCK_EX) != 0) Die("flock");
    if (fstat(fd, &st) != 0 || fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0) Die("stat");
    if (old >= 0) {
        if (fstat(fd, &st) != 0) Die("fstat"); /* the owner kept */
        ListAttributes(old);
        ListAttributes(fd);
        Close(old);
    }
    return fd;
}

/* The temporary file renamed over the target once the target is checked to be the
 * file found at the start (or still no file), and the folder synced after the rename. */
static void Rename(int folder, const char* name, const char* target) {
    struct stat st;
    if (fstatat(folder, target, &st, AT_SYMLINK_NOFOLLOW) != 0 && errno != ENOENT) Die(target);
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

/* The generator's start: its banner, the configuration read for the two screen paths,
 * under the shared folder lock when `locked`. */
static void StartGenerator(int locked, char* ansiPath, char* plainPath, size_t size) {
    static const char banner[] = "Creating Output-Screens\nReady !!\n";
    Write(2, banner, sizeof banner - 1);
    const int lock = locked ? LockFolder(LOCK_SH) : -1;
    Lookup("Kelva.Cfg");
    const int fd = OpenAt(AT_FDCWD, "kelva.cfg", O_RDONLY);
    const ssize_t got = read(fd, buffer, BufferSize - 1);
    if (got < 0) Die("read");
    buffer[got] = 0;
    Close(fd);
    if (lock >= 0) Close(lock);
    ConfigLine(buffer, 2, ansiPath, size);
    ConfigLine(buffer, 3, plainPath, size);
}

/* Whether two names are one file, as the generator asks before it writes a screen. */
static void SameFile(const char* a, const char* b) {
    struct stat st;
    stat(a, &st);
    stat(b, &st);
}

/* Pages of the sizes given, filled with filler bytes. */
static void FillerPages(char** ansi, size_t ansiBytes, char** plain, size_t plainBytes) {
    *ansi = malloc(ansiBytes);
    *plain = malloc(plainBytes);
    if (!*ansi || !*plain) Die("malloc");
    memset(*ansi, 'a', ansiBytes);
    memset(*plain, 'p', plainBytes);
}

/* The generator: reads the configuration, then the news file under the shared folder
 * lock; each screen file is written into a temporary file beside it, which every page
 * writes through a descriptor of its own (the ANSI page, then the plain page); once the
 * news is read the lock goes, both are synced, then renamed into place; then the fixed
 * 100 ms pause. */
static int Generator(int pages, size_t ansiBytes, size_t plainBytes) {
    char ansiPath[256], plainPath[256];
    StartGenerator(1, ansiPath, plainPath, sizeof ansiPath);
    struct stat st;

    const int lock = LockFolder(LOCK_SH);
    Lookup("Kelva.txt");
    const int news = OpenAt(AT_FDCWD, "Kelva.txt", O_RDONLY);
    /* Neither screen path names a data file, nor the other screen. */
    lstat("kelva.cfg", &st);
    for (int i = 0; i < 2; ++i) {
        const char* screen = i == 0 ? ansiPath : plainPath;
        SameFile(screen, "kelva.cfg");
        SameFile(screen, "Kelva.txt");
        SameFile(".", ".");
        if (i == 1) SameFile(screen, ansiPath);
    }
    char ansiTemp[300], plainTemp[300];
    const int ansiFolder = OpenFolder();
    const int ansiWhole = CreateTemporary(ansiFolder, ansiPath, -1, ansiTemp, sizeof ansiTemp);
    const int plainFolder = OpenFolder();
    const int plainWhole = CreateTemporary(plainFolder, plainPath, -1, plainTemp, sizeof plainTemp);
    char *ansi, *plain;
    FillerPages(&ansi, ansiBytes, &plain, plainBytes);
    ReadThrough(news, -1);
    /* A page's parts are opened before it is read; each is closed once written and the
     * next page's part opened in its place. */
    int a = OpenPart(ansiWhole);
    int p = OpenPart(plainWhole);
    for (int page = 0; page < pages; ++page) {
        const int more = page + 1 < pages;
        Write(a, ansi, ansiBytes);
        Close(a);
        if (more) a = OpenPart(ansiWhole);
        Write(p, plain, plainBytes);
        Close(p);
        if (more) p = OpenPart(plainWhole);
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

/* The generator's documented life: the same reads, then each screen file opened (created
 * for the first page, appended to after it), written and closed for every page; no
 * lock, no temporary file, no sync; then the pause. */
static int Documented(int pages, size_t ansiBytes, size_t plainBytes) {
    char ansiPath[256], plainPath[256];
    StartGenerator(0, ansiPath, plainPath, sizeof ansiPath);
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
 * editor opens, under the shared folder lock; at its end, under the exclusive lock, the
 * news file copied line by line into a temporary file that becomes KELVA1.TXT (synced,
 * renamed, the folder synced), page 1 replaced by the page read and the file padded to
 * whole pages, then KELVA1.TXT copied byte for byte into a temporary file that becomes
 * the news file in the same way. */
static int Save(void) {
    static char page[PageLines][MaxLine];
    size_t lengths[PageLines];
    struct stat st;
    int lock = LockFolder(LOCK_SH);
    Lookup("Kelva.txt");
    int news = OpenAt(AT_FDCWD, "Kelva.txt", O_RDONLY);
    Begin(&input, news);
    for (int i = 0; i < PageLines; ++i)
        lengths[i] = ReadLine(&input, page[i]);
    Close(news);
    Close(lock);

    lock = LockFolder(LOCK_EX);
    Lookup("KELVA.TXT");
    news = OpenAt(AT_FDCWD, "Kelva.txt", O_RDONLY);
    if (fstat(news, &st) != 0) Die("fstat");
    Begin(&input, news);
    Lookup("KELVA1.TXT");
    int folder = OpenFolder();
    char copyTemp[300];
    const int copyWhole = CreateTemporary(folder, "kelva1.txt", news, copyTemp, sizeof copyTemp);
    int part = OpenPart(copyWhole);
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
    Rename(folder, copyTemp, "kelva1.txt");
    Close(folder);
    if (lseek(copyWhole, 0, SEEK_SET) != 0) Die("lseek");

    Lookup("Kelva.txt");
    folder = OpenFolder();
    char newsTemp[300];
    const int newsWhole = CreateTemporary(folder, "Kelva.txt", -1, newsTemp, sizeof newsTemp);
    part = OpenPart(newsWhole);
    ReadThrough(copyWhole, part);
    Close(copyWhole);
    Close(part);
    Sync(newsWhole);
    PutInPlace(folder, newsWhole, newsTemp, "Kelva.txt");
    Close(lock);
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
