// Builds storage files: a tree of named entries laid out as hash-bucketed
// directories. Used by the content tools and by tests.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gl {

class StorageBuilder {
public:
    StorageBuilder();
    ~StorageBuilder();
    // Adds a file entry; `path` uses '/' or '\\' between folder names.
    // False with `err` set for an empty component, a name too long for the
    // format, or a clash between a file and a folder of the same name.
    bool AddFile(const std::string& path, std::string data, std::string* err);
    // Adds an (possibly empty) folder.
    bool AddDir(const std::string& path, std::string* err);
    // The complete storage file. False when it would exceed the 4 GiB the
    // format's 32-bit offsets can address.
    bool Build(std::string* out, std::string* err) const;

    // Longest name one record can carry.
    static constexpr size_t kMaxNameLength = 65535 - 15;

private:
    struct Node;
    Node* Walk(const std::string& path, bool lastIsDir, std::string* err);
    std::unique_ptr<Node> root_;
};

}  // namespace gl
