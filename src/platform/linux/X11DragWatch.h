#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct xcb_connection_t;
class QSocketNotifier;

namespace platform::xdg {

// Counts the drags that begin anywhere on the display while it is on and
// tells what the current one offers. Every drag between X programs makes its
// source the owner of the XdndSelection; XFixes reports each such change. The types
// come from the source's XdndTypeList, else from its answer to TARGETS; a
// source that gives an address list when asked for it by name offers
// "text/uri-list" too (Qt names its types to nobody else). All are asked as
// soon as the owner change is read from the connection (on the main loop),
// without waiting, and read when someone asks. A large address list comes
// in pieces (INCR): each is removed unread until the empty last one, so the
// source is never left waiting. Main thread; its own connection.
class X11DragWatch {
public:
    // Nothing when no server answers or it lacks XFixes. Starts off.
    static std::unique_ptr<X11DragWatch> connect(const QByteArray& display);
    ~X11DragWatch();

    // Switches the watch on or off; while off, drags elsewhere are neither
    // counted nor asked anything.
    void watch(bool on);
    // How many drags began while the watch was on.
    qint64 changeCount();
    // The current drag's type names; empty when its source names none.
    QStringList types();

    // Readers of what another program wrote, without the server. A drag
    // offers a handful of types; a list longer than maxTypes is cut. A type
    // list's atoms: none unless the property is of type ATOM in 32-bit
    // items; the zero atom left out.
    static constexpr std::uint32_t maxTypes = 256;
    static std::vector<std::uint32_t> typeAtoms(std::uint32_t type, std::uint8_t format,
                                                const void* value, int valueBytes);
    // Their names in the list's order, each once, unnamed atoms left out.
    template <typename NameOf>
    static QStringList typeNames(const std::vector<std::uint32_t>& atoms, NameOf nameOf) {
        QStringList names;
        for (const std::uint32_t atom : atoms)
            if (const QString name = nameOf(atom); !name.isEmpty() && !names.contains(name))
                names << name;
        return names;
    }

private:
    X11DragWatch() = default;
    // Takes in everything the server sent up to now.
    void catchUp();
    // Handles what has arrived, without asking the server anything.
    void readEvents();
    void handle(const void* event);
    QStringList namesOf(const void* propertyReply);
    // The type names of an answer asked for, read now; none when not asked.
    QStringList readAsked(std::optional<unsigned>& asked);
    // Removes an answer to the address-list question unread; an INCR answer
    // starts the pieces coming.
    void dropProbeAnswer();
    // Removes a piece of the address list unread; the empty one ends it.
    void dropProbePiece();

    xcb_connection_t* m_c = nullptr;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::uint32_t m_window = 0; // ours, unmapped: where TARGETS is converted to
    std::uint32_t m_selection = 0;
    std::uint32_t m_typeList = 0;
    std::uint32_t m_targets = 0;
    std::uint32_t m_property = 0;
    std::uint32_t m_uriList = 0;
    std::uint32_t m_probe = 0; // where the address list is given, removed unread
    std::uint32_t m_incr = 0;
    std::uint8_t m_fixesEvent = 0;
    qint64 m_count = 0;
    bool m_watching = false;
    bool m_probePieces = false; // an address list is coming in pieces
    std::uint32_t m_owner = 0;
    std::uint32_t m_ownerTime = 0;
    std::vector<std::uint32_t> m_asking; // the targets asked for, not answered yet
    QStringList m_types;
    QStringList m_probed; // what the source gave when asked for it by name
    // Answers asked for and not read yet.
    std::optional<unsigned> m_typeListAsked;
    std::optional<unsigned> m_targetsAsked;
    QHash<std::uint32_t, QString> m_names;
};

} // namespace platform::xdg
