/*
 * Implements byte streams over owned buffers, over borrowed blocks and over stdio files, a
 * name-keyed table of built-in files, and two Files back ends that share one error slot. Failing
 * operations mostly record a FileError through fail or failErrno before returning, so lastError
 * holds only the latest reason. DiskFiles keeps its own current folder and prefixes relative paths
 * with it. Its replaceFile writes a uniquely named sibling, flushes it, renames it over the target
 * and then flushes the folder. MemoryFiles first turns every path into a normalised absolute one,
 * then checks its folder list and fault lists before touching its file map.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/errors.h"

namespace plat {

// --- Stream ------------------------------------------------------------------------------------

void Stream::readExact(void* dst, std::size_t n) {
  // A short read means the stream ran out, so readers of fixed-size fields throw rather than get
  // partial data.
  if (read(dst, n) != n) runtimeError("Error reading from stream");
}

std::uint8_t Stream::readByte() {
  std::uint8_t b;
  readExact(&b, 1);
  return b;
}

std::int32_t Stream::readInt() {
  std::uint8_t b[4];
  readExact(b, 4);
  // b[3] is widened first because shifting a promoted int left by 24 would overflow for bytes of
  // 128 or more. For example, the bytes 01 00 00 80 give 0x80000001, which is -2147483647.
  const std::uint32_t u =
      b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  return static_cast<std::int32_t>(u);
}

std::string Stream::readLine() {
  std::string line;
  std::uint8_t c;
  // One byte at a time, so nothing past the terminator is consumed; a last line with no terminator
  // is still returned whole.
  while (read(&c, 1) == 1) {
    if (c == '\n' || c == 0) break;
    // CR bytes are dropped anywhere in the line, not only before LF.
    if (c != '\r') line.push_back(static_cast<char>(c));
  }
  return line;
}

void Stream::writeByte(int v) {
  const std::uint8_t b = static_cast<std::uint8_t>(v & 0xFF);
  write(&b, 1);
}

void Stream::writeInt(std::int32_t v) {
  const std::uint32_t u = static_cast<std::uint32_t>(v);
  // Lowest byte first, mirroring readInt, so that writeInt followed by readInt gives back every
  // value.
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                             static_cast<std::uint8_t>(u >> 16),
                             static_cast<std::uint8_t>(u >> 24)};
  write(b, 4);
}

void Stream::writeLine(const std::string& text) {
  write(text.data(), text.size());
  write("\r\n", 2);
}

// --- BufferStream ------------------------------------------------------------------------------

std::int64_t BufferStream::seek(std::int64_t pos) {
  // Out-of-range positions are clamped: seek(-5) gives 0, and a position past the end gives
  // size().
  pos_ = static_cast<std::size_t>(std::clamp<std::int64_t>(pos, 0, size()));
  return static_cast<std::int64_t>(pos_);
}

std::size_t BufferStream::read(void* dst, std::size_t n) {
  // pos_ never exceeds buf_.size(), because seek clamps and write grows the buffer first, so this
  // subtraction cannot wrap.
  const std::size_t got = std::min(n, buf_.size() - pos_);
  if (got) std::memcpy(dst, buf_.data() + pos_, got);
  pos_ += got;
  return got;
}

std::size_t BufferStream::write(const void* src, std::size_t n) {
  if (readOnly_) return 0;
  // An 8-byte buffer at pos 6 that is written 4 bytes becomes 10 bytes long.
  if (pos_ + n > buf_.size()) buf_.resize(pos_ + n);
  if (n) std::memcpy(buf_.data() + pos_, src, n);
  pos_ += n;
  return n;
}

// --- ByteStream --------------------------------------------------------------------------------

std::int64_t ByteStream::seek(std::int64_t pos) {
  pos_ =
      static_cast<std::size_t>(std::clamp<std::int64_t>(pos, 0, static_cast<std::int64_t>(len_)));
  return static_cast<std::int64_t>(pos_);
}

std::size_t ByteStream::read(void* dst, std::size_t n) {
  const std::size_t got = std::min(n, len_ - pos_);
  if (got) std::memcpy(dst, data_ + pos_, got);
  pos_ += got;
  return got;
}

std::size_t ByteStream::write(const void* src, std::size_t n) {
  // Over constant bytes writable_ is null and nothing is written. Otherwise writes stop at the
  // block end: 5 bytes at pos 8 of a 10-byte block put 2 and leave pos at 10.
  const std::size_t put = writable_ ? std::min(n, len_ - pos_) : 0;
  if (put) std::memcpy(writable_ + pos_, src, put);
  pos_ += put;
  return put;
}

// --- Embedded ----------------------------------------------------------------------------------

void Embedded::registerEmbedded(const std::string& name, const std::uint8_t* bytes,
                                std::size_t len) {
  entries_.emplace(name, Entry{bytes, len});  // keeps the first registration of a name
}

const Embedded::Entry* Embedded::find(const std::string& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

std::unique_ptr<Stream> Embedded::openEmbedded(const std::string& name) const {
  const Entry* e = find(name);
  if (!e) return nullptr;
  // The stream borrows the registered bytes, so they must outlive it; this constructor leaves it
  // read-only.
  return std::make_unique<ByteStream>(e->data, e->size);
}

// --- Files -------------------------------------------------------------------------------------

bool Files::fail(std::string reason, bool missing) {
  // Always returns false, so callers can write return fail(...).
  error_ = FileError{missing, std::move(reason)};
  return false;
}

bool Files::failErrno(int err) {
  // Only ENOENT marks the error as missing; EACCES and the like leave missing false.
  return fail(std::strerror(err), err == ENOENT);
}

// --- Disk files --------------------------------------------------------------------------------

namespace {

constexpr const char* kNotRegular = "it is not a regular file";

// Tracks its own position and size so that pos and size need no system call. The size is taken at
// open and grows only through writes.
class FileStream final : public Stream {
 public:
  FileStream(std::FILE* f, std::int64_t size) : f_(f), size_(size) {}
  ~FileStream() override { close(); }

  std::int64_t seek(std::int64_t pos) override {
    if (!f_) return pos_;
    pos = std::clamp<std::int64_t>(pos, 0, size_);
    // The position changes only when fseeko succeeds, so a failed seek reports where the stream
    // still is.
    if (fseeko(f_, static_cast<off_t>(pos), SEEK_SET) == 0) pos_ = pos;
    return pos_;
  }
  std::int64_t pos() const override { return pos_; }
  std::int64_t size() const override { return size_; }
  void close() override {
    if (f_) std::fclose(f_);
    f_ = nullptr;
  }
  std::size_t read(void* dst, std::size_t n) override {
    if (!f_ || n == 0) return 0;
    const std::size_t got = std::fread(dst, 1, n, f_);
    pos_ += static_cast<std::int64_t>(got);
    return got;
  }
  std::size_t write(const void* src, std::size_t n) override {
    if (!f_ || n == 0) return 0;
    const std::size_t put = std::fwrite(src, 1, n, f_);
    pos_ += static_cast<std::int64_t>(put);
    // Writing past the known end extends size_, so eof stays accurate while the file is being
    // written.
    size_ = std::max(size_, pos_);
    return put;
  }

 private:
  std::FILE* f_;
  std::int64_t size_;
  std::int64_t pos_ = 0;
};

bool isDir(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Opens a regular file, never waiting: a FIFO with no writer at the other end would hold a plain
// open for ever. -1 with errno set, or with `notRegular` when something else stands there; `st`
// is the open file's.
int openRegular(const std::string& path, int flags, bool& notRegular, struct stat& st) {
  notRegular = false;
  // O_NONBLOCK makes the open return at once, even for a FIFO. O_NOCTTY keeps a terminal from
  // becoming the controlling one, and O_CLOEXEC keeps the descriptor out of child processes.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  // A failing fstat is also treated as not regular, so errno from it is never reported.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    notRegular = true;
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool writeAll(int fd, const std::uint8_t* p, std::size_t n) {
  while (n > 0) {
    const ssize_t put = ::write(fd, p, n);
    // An interrupted write is retried, and a short write advances and sends the rest.
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // A write that returns 0 sets no errno, so EIO gives the caller a reason.
      if (put == 0) errno = EIO;
      return false;
    }
    p += put;
    n -= static_cast<std::size_t>(put);
  }
  return true;
}

std::string folderOf(const std::string& path) {
  const std::size_t at = path.rfind('/');
  // A bare name lives in the current folder, and "/x" has the root as its folder.
  if (at == std::string::npos) return ".";
  return at == 0 ? "/" : path.substr(0, at);
}

}  // namespace

std::string DiskFiles::resolve(const std::string& path) const {
  // An empty cwd_ means changeDir has not succeeded, so the system resolves the path against the
  // process's folder. With cwd_ "/games", "save.dat" becomes "/games/save.dat".
  if (path.empty() || path[0] == '/' || cwd_.empty()) return path;
  if (cwd_.back() == '/') return cwd_ + path;
  return cwd_ + "/" + path;
}

std::unique_ptr<Stream> DiskFiles::readFile(const std::string& path) {
  bool notRegular = false;
  struct stat st;
  const int fd = openRegular(resolve(path), O_RDONLY, notRegular, st);
  if (fd < 0) {
    notRegular ? fail(kNotRegular) : failErrno(errno);
    return nullptr;
  }
  // Once fdopen succeeds it owns the descriptor, which FileStream's fclose then closes; only when
  // it fails must the descriptor be closed here.
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    failErrno(errno);
    ::close(fd);
    return nullptr;
  }
  // The size comes from the fstat of the opened file, not from a second lookup of the path.
  return std::make_unique<FileStream>(f, static_cast<std::int64_t>(st.st_size));
}

std::unique_ptr<Stream> DiskFiles::writeFile(const std::string& path) {
  const std::string p = resolve(path);
  if (isDir(p)) return nullptr;
  std::FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) return nullptr;
  return std::make_unique<FileStream>(f, 0);
}

bool DiskFiles::createFile(const std::string& path) {
  bool notRegular = false;
  struct stat st;
  // O_TRUNC empties an existing regular file; anything non-regular is closed again untouched.
  const int fd = openRegular(resolve(path), O_WRONLY | O_CREAT | O_TRUNC, notRegular, st);
  if (fd < 0) return notRegular ? fail(kNotRegular) : failErrno(errno);
  // A failing close records its errno and returns false.
  return ::close(fd) == 0 || failErrno(errno);
}

namespace {

// The file a replacement writes: links followed, so that the file a link names is replaced and
// the link stays.
std::string ReplacedFile(const std::string& path) {
  std::string target = path;
  // realpath resolves links and relative parts. It fails for a file not made yet, and then the
  // path is kept as given.
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    target = real;
    std::free(real);
  }
  return target;
}

// The temporary file of a replacement: "<file>.new<pid>-<serial>", beside the file, named for the
// process so that two running games never write into one another's.
std::string TemporaryFile(const std::string& target, pid_t pid, unsigned serial) {
  return target + ".new" + std::to_string(pid) + "-" + std::to_string(serial);
}

// A whole number as std::to_string writes it: digits, no leading zero, at most `max`.
bool TakeNumber(std::string_view& s, unsigned long long max, unsigned long long& v) {
  std::size_t n = 0;
  while (n < s.size() && s[n] >= '0' && s[n] <= '9') ++n;
  // Rejects an empty digit run and leading zeros such as "07", which std::to_string never writes;
  // "0" alone passes.
  if (n == 0 || (n > 1 && s[0] == '0')) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + n, v);
  // The max check bounds pid and serial to the range of their own types.
  if (ec != std::errc() || end != s.data() + n || v > max) return false;
  s.remove_prefix(n);
  return true;
}

// The process that made `name`, when it is a name TemporaryFile gives for the file named `base`;
// 0 for any other name.
pid_t TemporaryOwner(std::string_view name, const std::string& base) {
  const std::string head = base + ".new";
  // With base "save.dat", the name "save.dat.new123-4" gives 123, while "save.dat.new123-4x" and
  // "save.dat.new-4" give 0.
  if (name.substr(0, head.size()) != head) return 0;
  name.remove_prefix(head.size());
  unsigned long long pid = 0, serial = 0;
  if (!TakeNumber(name, std::numeric_limits<pid_t>::max(), pid) || name.substr(0, 1) != "-")
    return 0;
  name.remove_prefix(1);
  if (!TakeNumber(name, std::numeric_limits<unsigned>::max(), serial) || !name.empty()) return 0;
  return static_cast<pid_t>(pid);
}

// A game killed between making its temporary file and renaming it leaves the file behind; once
// its process is gone nothing else would ever remove it. Only regular files are ours: a link, a
// folder or anything else of that name is left as it is, and nothing is followed.
void RemoveLeftoversOf(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  // Listing entries carry no folder, so only the last part of target is matched.
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  DIR* d = ::opendir(folderOf(target).c_str());
  if (!d) return;  // a folder that may not be listed keeps what it holds
  const int fd = ::dirfd(d);
  while (const dirent* e = ::readdir(d)) {
    const pid_t owner = TemporaryOwner(e->d_name, base);
    // Signal 0 only probes: success, or any error but ESRCH, means the owner may still run, so its
    // file stays.
    if (owner <= 0 || ::kill(owner, 0) == 0 || errno != ESRCH) continue;  // EPERM: it runs
    struct stat st;
    // AT_SYMLINK_NOFOLLOW makes fstatat look at the entry itself, not at what a link points to.
    if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(fd, e->d_name, 0);
  }
  ::closedir(d);
}

}  // namespace

void DiskFiles::removeLeftovers(const std::string& path) {
  RemoveLeftoversOf(ReplacedFile(resolve(path)));
}

Replaced DiskFiles::replaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // The temporary file is made beside the resolved target, so the rename stays within one folder.
  const std::string target = ReplacedFile(resolve(path));
  struct stat old;
  const bool existed = ::stat(target.c_str(), &old) == 0;
  // A folder or a device at the path is refused before any temporary file is made.
  if (existed && !S_ISREG(old.st_mode)) return {fail(kNotRegular)};
  RemoveLeftoversOf(target);

  // The serial is shared by every call in this process, so one process never picks a name twice.
  // Up to 100 names are tried while they are taken.
  static unsigned serial = 0;
  std::string temp;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 100; ++tries) {
    temp = TemporaryFile(target, ::getpid(), serial++);
    // O_EXCL with O_NOFOLLOW guarantees a brand-new file: never an existing one, and never a
    // link's target.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Any error other than a taken name ends the attempt, with nothing yet to clean up.
    if (fd < 0 && errno != EEXIST) return {failErrno(errno)};
  }
  if (fd < 0) return {failErrno(EEXIST)};
  // Each later failure closes the descriptor if it is still open and unlinks the temporary file,
  // so the target keeps its old content.
  const auto abandon = [&](int err) -> Replaced {
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return {failErrno(err)};
  };
  // The new file takes the old one's mode bits, so the rename does not change who may read or run
  // it.
  if (existed && ::fchmod(fd, old.st_mode & 07777) != 0) return abandon(errno);
  // fsync before the rename puts the new bytes on the disk first, so the name never lands on
  // unflushed content.
  if (!writeAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) return abandon(errno);
  const int closed = ::close(fd);
  // fd is cleared before close's result is checked, so abandon never closes it twice.
  fd = -1;
  if (closed != 0) return abandon(errno);
  // rename swaps the name in one step: readers see either the old file or the new.
  if (::rename(temp.c_str(), target.c_str()) != 0) return abandon(errno);

  // The rename lasts through a power cut only once the folder is on the disk too; but the file is
  // in place now, and is what the game reads from here on, so the save has succeeded. A folder
  // that may be written but not read cannot even be opened to flush it. Some file systems cannot
  // flush a folder and say so: nothing is lost there.
  const std::string folder = folderOf(target);
  int err = 0;
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    err = errno;
  } else {
    if (::fsync(dir) != 0 && errno != EINVAL && errno != ENOTSUP) err = errno;
    ::close(dir);
  }
  if (!err) return {true};
  return {true, "saved, but the folder " + folder + " could not be flushed to the disk (" +
                    std::strerror(err) + "): a power cut now could still undo the save."};
}

bool DiskFiles::folderExists(const std::string& path) {
  // Opening the folder is the test, so a folder that exists but may not be read counts as absent.
  DIR* d = ::opendir(resolve(path).c_str());
  if (!d) return false;
  ::closedir(d);
  return true;
}

bool DiskFiles::createDir(const std::string& path, bool recurse) {
  const std::string p = resolve(path);
  if (p.empty()) return failErrno(ENOENT);
  if (recurse) {
    // Every missing parent first; failures show in the final check.
    for (std::size_t at = p.find('/', 1); at != std::string::npos; at = p.find('/', at + 1))
      ::mkdir(p.substr(0, at).c_str(), 0777);
  }
  // An existing entry is accepted here; isDir then tells a folder from a file of that name, which
  // gives ENOTDIR.
  if (::mkdir(p.c_str(), 0777) != 0 && errno != EEXIST) return failErrno(errno);
  return isDir(p) || failErrno(ENOTDIR);
}

bool DiskFiles::changeDir(const std::string& path) {
  std::string p = resolve(path);
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) return failErrno(errno);
  if (!S_ISDIR(st.st_mode)) return failErrno(ENOTDIR);
  // X_OK on a folder tests the right to enter it.
  if (::access(p.c_str(), X_OK) != 0) return failErrno(errno);
  // A relative path is anchored to the process's folder now, so later relative paths do not depend
  // on it.
  if (p[0] != '/') {
    char* here = ::getcwd(nullptr, 0);
    if (!here) return failErrno(errno);
    p = std::string(here) + "/" + p;
    std::free(here);
  }
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  cwd_ = p;
  return true;
}

std::string DiskFiles::preferenceFolder(const std::string& maker) {
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') {  // the convention ignores a relative setting
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset, and the user database entry for this user id is used instead.
    const bool set = home && home[0];
    std::string h;
    if (set) {
      h = home;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
      h = pw->pw_dir;
    }
    if (h.empty()) {
      fail("HOME is not set, and the user database gives no home folder");
      return "";
    }
    // A relative home names a folder only against wherever the game happens to be started from.
    if (h[0] != '/') {
      fail(std::string(set ? "HOME" : "the user database") + " gives the home folder \"" + h +
           "\", which is not an absolute path");
      return "";
    }
    base = h + "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/" + maker + "/";
}

// --- Memory files ------------------------------------------------------------------------------

namespace {

// An in-memory file: a copy for reading, or a buffer that lands in its MemoryFiles on close.
class MemoryStream final : public BufferStream {
 public:
  // A read copy starts read-only, so writes to it never reach the map.
  explicit MemoryStream(std::vector<std::uint8_t> bytes) : BufferStream(std::move(bytes)) {
    readOnly_ = true;
  }
  MemoryStream(MemoryFiles* owner, std::string path) : owner_(owner), path_(std::move(path)) {}
  ~MemoryStream() override { close(); }

  void close() override {
    // Storing and then clearing owner_ makes any second close, the destructor's included, do
    // nothing.
    if (owner_) owner_->files[path_] = buf_;
    owner_ = nullptr;
    readOnly_ = true;
  }

 private:
  MemoryFiles* owner_ = nullptr;
  std::string path_;
};

std::string parentOf(const std::string& abs) {
  const std::size_t at = abs.rfind('/');
  // "/a" and names without a slash have the root as parent; "/a/b" gives "/a".
  return at == 0 || at == std::string::npos ? "/" : abs.substr(0, at);
}

}  // namespace

std::string MemoryFiles::absolute(const std::string& path) const {
  // With cwd "/x", "../y/./z/" gives "/y/z", and ".." at the root stays at the root.
  const std::string full = !path.empty() && path[0] == '/' ? path : cwd + "/" + path;
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= full.size()) {
    std::size_t end = full.find('/', at);
    if (end == std::string::npos) end = full.size();
    const std::string part = full.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

namespace {
bool listed(const std::vector<std::string>& list, const std::string& path) {
  return std::find(list.begin(), list.end(), path) != list.end();
}
}  // namespace

std::unique_ptr<Stream> MemoryFiles::readFile(const std::string& path) {
  const std::string p = absolute(path);
  auto it = files.find(p);
  if (it == files.end()) {
    failErrno(folderExists(p) ? EISDIR : ENOENT);
    return nullptr;
  }
  // Presence is checked first, so an unreadable path with no file reports ENOENT.
  if (listed(unreadable, p)) {
    failErrno(EACCES);
    return nullptr;
  }
  return std::make_unique<MemoryStream>(it->second);
}

std::unique_ptr<Stream> MemoryFiles::writeFile(const std::string& path) {
  const std::string p = absolute(path);
  // createFile empties the file at once, so a read before the stream closes sees it empty.
  if (!createFile(p)) return nullptr;
  return std::make_unique<MemoryStream>(this, p);
}

bool MemoryFiles::createFile(const std::string& path) {
  const std::string p = absolute(path);
  // The root or a folder at the path gives EISDIR, a missing parent gives ENOENT, and a parent
  // listed in readOnly gives EACCES.
  if (p == "/" || folderExists(p)) return failErrno(EISDIR);
  if (!folderExists(parentOf(p))) return failErrno(ENOENT);
  if (listed(readOnly, parentOf(p))) return failErrno(EACCES);
  // Inserts an empty entry when none exists and clears an existing one.
  files[p].clear();
  return true;
}

Replaced MemoryFiles::replaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string p = absolute(path);
  if (p == "/" || folderExists(p)) return {failErrno(EISDIR)};
  if (!folderExists(parentOf(p))) return {failErrno(ENOENT)};
  if (listed(readOnly, parentOf(p))) return {failErrno(EACCES)};
  // Too many bytes fail the whole replace, so the old content stays; spaceLeft itself is not
  // reduced.
  if (bytes.size() > spaceLeft) return {failErrno(ENOSPC)};
  files[p] = bytes;
  return {true};
}

bool MemoryFiles::folderExists(const std::string& path) {
  const std::string p = absolute(path);
  // Only listed folders exist, so a file's path never counts as a folder.
  return std::find(folders.begin(), folders.end(), p) != folders.end();
}

bool MemoryFiles::createDir(const std::string& path, bool recurse) {
  const std::string p = absolute(path);
  if (folderExists(p)) return true;
  if (files.count(p)) return failErrno(ENOTDIR);
  const std::string parent = parentOf(p);
  if (!folderExists(parent)) {
    if (!recurse) return failErrno(ENOENT);
    // Recursion makes the parents from the root down, and a failure higher up returns with its
    // reason already recorded.
    if (!createDir(parent, true)) return false;
  }
  // Only the direct parent is checked against readOnly.
  if (listed(readOnly, parent)) return failErrno(EACCES);
  folders.push_back(p);
  return true;
}

bool MemoryFiles::changeDir(const std::string& path) {
  const std::string p = absolute(path);
  // A file at the path gives ENOTDIR; nothing there at all gives ENOENT.
  if (!folderExists(p)) return failErrno(files.count(p) ? ENOTDIR : ENOENT);
  cwd = p;
  return true;
}

std::string MemoryFiles::preferenceFolder(const std::string& maker) {
  if (configHome.empty() || configHome[0] != '/') {
    fail("the configuration home \"" + configHome + "\" is not an absolute path");
    return "";
  }
  // Normalising drops trailing slashes and dots, so "/h/.config/" with maker "game" gives
  // "/h/.config/game/", and a root home gives "/game/".
  std::string base = absolute(configHome);
  if (base != "/") base += "/";
  return base + maker + "/";
}

}  // namespace plat
