#pragma once

#include <QString>

// The kind of item a typed open or find command asks for.
enum class FindKind { any, files, folders };

// A typed open or find command: its verb, the (lower-case) name it applies to
// and the kind of item asked for. Never stored on disk.
struct TypedCommand {
    enum class Verb { open, find };
    Verb verb = Verb::open;
    QString name;
    FindKind kind = FindKind::any;

    bool isFind() const { return verb == Verb::find; }
    bool operator==(const TypedCommand&) const = default;
};
