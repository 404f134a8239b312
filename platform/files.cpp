#include "platform/files.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/errors.h"

namespace plat {

// --- Stream ------------------------------------------------------------------------------------

void Stream::readExact(void* dst, std::size_t n) {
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
  const std::uint32_t u =
      b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  return static_cast<std::int32_t>(u);
}

std::string Stream::readLine() {
  std::string line;
  std::uint8_t c;
  while (read(&c, 1) == 1) {
    if (c == '\n' || c == 0) break;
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
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                             static_cast<std::uint8_t>(u >> 16),
                             static_cast<std::uint8_t>(u >> 24)};
  write(b, 4);
}

void Stream::writeLine(const std::string& text) {
  write(text.data(), text.size());
  write("\r\n", 2);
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
  return std::make_unique<ByteStream>(e->data, e->size);
}

// --- Disk files --------------------------------------------------------------------------------

namespace {

class FileStream final : public Stream {
 public:
  FileStream(std::FILE* f, std::int64_t size) : f_(f), size_(size) {}
  ~FileStream() override { close(); }

  std::int64_t seek(std::int64_t pos) override {
    if (!f_) return pos_;
    pos = std::clamp<std::int64_t>(pos, 0, size_);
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

}  // namespace

std::string DiskFiles::resolve(const std::string& path) const {
  if (path.empty() || path[0] == '/' || cwd_.empty()) return path;
  if (cwd_.back() == '/') return cwd_ + path;
  return cwd_ + "/" + path;
}

std::unique_ptr<Stream> DiskFiles::readFile(const std::string& path) {
  const std::string p = resolve(path);
  std::FILE* f = std::fopen(p.c_str(), "rb");
  if (!f) return nullptr;
  struct stat st;
  if (::fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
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
  const std::string p = resolve(path);
  if (isDir(p)) return false;
  std::FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) return false;
  return std::fclose(f) == 0;
}

bool DiskFiles::folderExists(const std::string& path) {
  DIR* d = ::opendir(resolve(path).c_str());
  if (!d) return false;
  ::closedir(d);
  return true;
}

bool DiskFiles::createDir(const std::string& path, bool recurse) {
  const std::string p = resolve(path);
  if (p.empty()) return false;
  if (recurse) {
    // Every missing parent first; failures show in the final check.
    for (std::size_t at = p.find('/', 1); at != std::string::npos; at = p.find('/', at + 1))
      ::mkdir(p.substr(0, at).c_str(), 0777);
  }
  if (::mkdir(p.c_str(), 0777) != 0 && errno != EEXIST) return false;
  return isDir(p);
}

bool DiskFiles::changeDir(const std::string& path) {
  std::string p = resolve(path);
  if (!isDir(p)) return false;
  if (p[0] != '/') {
    char* here = ::getcwd(nullptr, 0);
    if (!here) return false;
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
    std::string h;
    if (home && home[0]) {
      h = home;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
      h = pw->pw_dir;
    }
    base = h + "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/" + maker + "/";
}

// --- Memory files ------------------------------------------------------------------------------

namespace {

// An in-memory file: a copy for reading, or a buffer that lands in its MemoryFiles on close.
class MemoryStream final : public Stream {
 public:
  explicit MemoryStream(std::vector<std::uint8_t> bytes) : buf_(std::move(bytes)) {}
  MemoryStream(MemoryFiles* owner, std::string path) : owner_(owner), path_(std::move(path)) {}
  ~MemoryStream() override { close(); }

  std::int64_t seek(std::int64_t pos) override {
    pos_ = static_cast<std::size_t>(std::clamp<std::int64_t>(pos, 0, size()));
    return static_cast<std::int64_t>(pos_);
  }
  std::int64_t pos() const override { return static_cast<std::int64_t>(pos_); }
  std::int64_t size() const override { return static_cast<std::int64_t>(buf_.size()); }
  void close() override {
    if (owner_) owner_->files[path_] = buf_;
    owner_ = nullptr;
  }
  std::size_t read(void* dst, std::size_t n) override {
    const std::size_t got = std::min(n, buf_.size() - pos_);
    if (got) std::memcpy(dst, buf_.data() + pos_, got);
    pos_ += got;
    return got;
  }
  std::size_t write(const void* src, std::size_t n) override {
    if (!owner_) return 0;  // read-only, or already closed
    if (pos_ + n > buf_.size()) buf_.resize(pos_ + n);
    if (n) std::memcpy(buf_.data() + pos_, src, n);
    pos_ += n;
    return n;
  }

 private:
  std::vector<std::uint8_t> buf_;
  MemoryFiles* owner_ = nullptr;
  std::string path_;
  std::size_t pos_ = 0;
};

std::string parentOf(const std::string& abs) {
  const std::size_t at = abs.rfind('/');
  return at == 0 || at == std::string::npos ? "/" : abs.substr(0, at);
}

}  // namespace

std::string MemoryFiles::absolute(const std::string& path) const {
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

std::unique_ptr<Stream> MemoryFiles::readFile(const std::string& path) {
  auto it = files.find(absolute(path));
  if (it == files.end()) return nullptr;
  return std::make_unique<MemoryStream>(it->second);
}

std::unique_ptr<Stream> MemoryFiles::writeFile(const std::string& path) {
  const std::string p = absolute(path);
  if (!createFile(p)) return nullptr;
  return std::make_unique<MemoryStream>(this, p);
}

bool MemoryFiles::createFile(const std::string& path) {
  const std::string p = absolute(path);
  if (p == "/" || folderExists(p) || !folderExists(parentOf(p))) return false;
  files[p].clear();
  return true;
}

bool MemoryFiles::folderExists(const std::string& path) {
  const std::string p = absolute(path);
  return std::find(folders.begin(), folders.end(), p) != folders.end();
}

bool MemoryFiles::createDir(const std::string& path, bool recurse) {
  const std::string p = absolute(path);
  if (folderExists(p)) return true;
  if (files.count(p)) return false;
  const std::string parent = parentOf(p);
  if (!folderExists(parent) && !(recurse && createDir(parent, true))) return false;
  folders.push_back(p);
  return true;
}

bool MemoryFiles::changeDir(const std::string& path) {
  const std::string p = absolute(path);
  if (!folderExists(p)) return false;
  cwd = p;
  return true;
}

std::string MemoryFiles::preferenceFolder(const std::string& maker) {
  std::string base = absolute(configHome);
  if (base != "/") base += "/";
  return base + maker + "/";
}

}  // namespace plat
