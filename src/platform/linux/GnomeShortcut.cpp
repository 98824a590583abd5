/*
 * Keeps one custom keyboard shortcut in GNOME's settings through GIO's GSettings. Binding first
 * gathers the combinations GNOME's own schemas and the other custom entries hold, picks the first
 * candidate outside them, writes the entry and then lists its path; unbinding goes the other way,
 * path first. Each call opens its own backend, schemas and settings, held by small owners that
 * release them on every return, so the key file's path is all that lasts between calls. A schema
 * that is not installed is noticed before anything is opened with it.
 */
#include "platform/linux/GnomeShortcut.h"

#include "platform/linux/ShortcutKeys.h"

#include <QByteArray>
#include <algorithm>
#include <array>

// GIO's headers name struct members "signals", which Qt defines as a macro;
// nothing here declares Qt signals.
#undef signals
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>
// Qt's keyword again, for the files compiled after this one in a batch.
#define signals Q_SIGNALS

namespace platform::xdg {

namespace {

constexpr const char* mediaKeysSchema = "org.gnome.settings-daemon.plugins.media-keys";
// A relocatable schema: it has no path of its own, so it is opened at the path of one entry.
constexpr const char* customSchema =
    "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
// The key of the media-keys schema that lists the paths of the custom entries.
constexpr const char* listKey = "custom-keybindings";
// Where GNOME keeps the shortcuts of its window manager, its shell and its
// settings daemon.
constexpr std::array<const char*, 5> shortcutSchemas = {
    "org.gnome.desktop.wm.keybindings", "org.gnome.shell.keybindings",
    "org.gnome.mutter.keybindings", "org.gnome.mutter.wayland.keybindings", mediaKeysSchema};

// Takes over the reference it is given without adding one. Copying is off because two owners would
// unref the same object twice.
template <typename T> struct Ref {
    T* p = nullptr;
    explicit Ref(T* o = nullptr) : p(o) {}
    ~Ref() {
        if (p)
            g_object_unref(p);
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
};

// Looks a schema up and leaves `p` null when it is not installed. Callers must test `p` before
// opening settings, since GIO aborts the program when settings are created for an unknown schema.
// TRUE also searches the parent sources.
struct Schema {
    GSettingsSchema* p = nullptr;
    explicit Schema(const char* id) {
        if (GSettingsSchemaSource* source = g_settings_schema_source_get_default())
            p = g_settings_schema_source_lookup(source, id, TRUE);
    }
    ~Schema() {
        if (p)
            g_settings_schema_unref(p);
    }
    Schema(const Schema&) = delete;
    Schema& operator=(const Schema&) = delete;
};

struct Strings {
    gchar** p = nullptr;
    // g_strfreev accepts null, so an empty holder needs no test.
    ~Strings() { g_strfreev(p); }
};

// The settings' backend for one call: GSettings' own, or the key file.
struct Backend {
    // Null stands for GSettings' default backend; g_settings_new_full takes it that way.
    GSettingsBackend* p = nullptr;
    explicit Backend(const QString& keyfile) {
        if (!keyfile.isEmpty())
            p = g_keyfile_settings_backend_new(keyfile.toUtf8().constData(), "/", nullptr);
    }
    ~Backend() {
        if (p)
            g_object_unref(p);
    }
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;
};

// One GSettings object of a schema, at `path` for a relocatable one.
GSettings* open(const Backend& backend, GSettingsSchema* schema, const QString& path = {}) {
    // Kept in a variable so that the pointer passed below stays valid during the call.
    const QByteArray p = path.toUtf8();
    // Null makes GIO use the schema's own path; an empty string would not be a valid one. The
    // caller owns the returned object and hands it to a Ref.
    return g_settings_new_full(schema, backend.p, path.isEmpty() ? nullptr : p.constData());
}

QStringList stringsOf(GSettings* settings, const char* key) {
    Strings value{g_settings_get_strv(settings, key)};
    QStringList out;
    for (gchar** s = value.p; s && *s; ++s)
        out << QString::fromUtf8(*s);
    return out;
}

// `bytes` owns the UTF-8 text and `pointers` only refers to it, so both must live until the
// settings call returns.
void setStrings(GSettings* settings, const char* key, const QStringList& values) {
    std::vector<QByteArray> bytes;
    for (const QString& v : values)
        bytes.push_back(v.toUtf8());
    std::vector<const gchar*> pointers;
    for (const QByteArray& b : bytes)
        pointers.push_back(b.constData());
    // The array carries no length: GIO reads up to this null.
    pointers.push_back(nullptr);
    g_settings_set_strv(settings, key, pointers.data());
}

// Every accelerator a schema's text and list keys hold.
void addAccelerators(GSettings* settings, GSettingsSchema* schema,
                     std::vector<KeyCombination>& out) {
    Strings keys{g_settings_schema_list_keys(schema)};
    for (gchar** key = keys.p; key && *key; ++key) {
        GSettingsSchemaKey* k = g_settings_schema_get_key(schema, *key);
        const GVariantType* type = g_settings_schema_key_get_value_type(k);
        QStringList values;
        // Keys of other types leave `values` empty and add nothing.
        if (g_variant_type_equal(type, G_VARIANT_TYPE_STRING_ARRAY)) {
            values = stringsOf(settings, *key);
        } else if (g_variant_type_equal(type, G_VARIANT_TYPE_STRING)) {
            gchar* v = g_settings_get_string(settings, *key);
            values << QString::fromUtf8(v);
            g_free(v);
        }
        g_settings_schema_key_unref(k);
        // Text that does not read as an accelerator is dropped here, so keys need not be sorted
        // into shortcuts and others beforehand.
        for (const QString& v : values)
            if (const auto combination = shortcutKeys::fromAccelerator(v))
                out.push_back(*combination);
    }
}

} // namespace

GnomeShortcut::GnomeShortcut(QString keyfile) : m_keyfile(std::move(keyfile)) {}

bool GnomeShortcut::available() {
    const Schema list(mediaKeysSchema), entry(customSchema);
    return list.p && entry.p;
}

std::vector<KeyCombination> GnomeShortcut::used() const {
    const Backend backend(m_keyfile);
    std::vector<KeyCombination> out;
    for (const char* id : shortcutSchemas) {
        const Schema schema(id);
        // A schema without a path is relocatable and cannot be opened without being given one, so
        // it is passed over like one that is not installed.
        if (!schema.p || !g_settings_schema_get_path(schema.p))
            continue;
        Ref<GSettings> settings(open(backend, schema.p));
        addAccelerators(settings.p, schema.p, out);
    }
    const Schema media(mediaKeysSchema), custom(customSchema);
    // Without custom shortcuts, the combinations found so far are the whole answer.
    if (!media.p || !custom.p)
        return out;
    Ref<GSettings> list(open(backend, media.p));
    for (const QString& path : stringsOf(list.p, listKey)) {
        // The program's own entry is left out so that bind() can choose the same keys again. GIO
        // requires a settings path to begin and end with a slash, and other programs write to this
        // list too.
        if (path == entryPath || !path.startsWith(u'/') || !path.endsWith(u'/'))
            continue;
        Ref<GSettings> other(open(backend, custom.p, path));
        gchar* binding = g_settings_get_string(other.p, "binding");
        if (const auto keys = shortcutKeys::fromAccelerator(QString::fromUtf8(binding)))
            out.push_back(*keys);
        g_free(binding);
    }
    return out;
}

DesktopShortcuts::Binding GnomeShortcut::bind(const std::vector<KeyCombination>& candidates,
                                              const QStringList& command,
                                              const QString& name) const {
    DesktopShortcuts::Binding result;
    result.route = DesktopShortcuts::Route::gnome;
    const Schema media(mediaKeysSchema), custom(customSchema);
    // Only the route is set on this return; the state and keys stay as a new Binding has them.
    if (!media.p || !custom.p || candidates.empty())
        return result;
    const std::vector<KeyCombination> taken = used();
    const Backend backend(m_keyfile);
    // The order of the candidates is the order of preference: with A and B offered and A in use, B
    // is taken. With both in use, the result names A and the state `taken`, and nothing is
    // written.
    const auto free =
        std::find_if(candidates.begin(), candidates.end(), [&](const KeyCombination& c) {
            return std::find(taken.begin(), taken.end(), c) == taken.end();
        });
    if (free == candidates.end()) {
        result.state = DesktopShortcuts::Binding::State::taken;
        result.keys = candidates.front();
        return result;
    }
    // The entry is filled before its path is listed, so on a first binding the list does not lead
    // to an entry still without a command.
    Ref<GSettings> entry(open(backend, custom.p, entryPath));
    g_settings_set_string(entry.p, "name", name.toUtf8().constData());
    g_settings_set_string(entry.p, "command",
                          shortcutKeys::shellCommand(command).toUtf8().constData());
    g_settings_set_string(entry.p, "binding",
                          shortcutKeys::toAccelerator(*free).toUtf8().constData());
    Ref<GSettings> list(open(backend, media.p));
    QStringList paths = stringsOf(list.p, listKey);
    // A later call finds the path already there and only updates the entry, which keeps the list
    // free of duplicates. The paths of other programs are written back unchanged.
    if (!paths.contains(entryPath)) {
        paths << entryPath;
        setStrings(list.p, listKey, paths);
    }
    // GSettings writes are asynchronous; this waits until they have been handed to the backend.
    g_settings_sync();
    result.state = DesktopShortcuts::Binding::State::bound;
    result.keys = *free;
    return result;
}

bool GnomeShortcut::unbind() const {
    const Schema media(mediaKeysSchema), custom(customSchema);
    if (!media.p || !custom.p)
        return false;
    const Backend backend(m_keyfile);
    Ref<GSettings> list(open(backend, media.p));
    QStringList paths = stringsOf(list.p, listKey);
    // removeAll returns how many it took out. With none, the call ends before any write, even if
    // the entry's own keys hold values.
    if (!paths.removeAll(entryPath))
        return false;
    // Unlisted first, then cleared: the reverse of bind(), so the list does not point at an
    // emptied entry.
    setStrings(list.p, listKey, paths);
    Ref<GSettings> entry(open(backend, custom.p, entryPath));
    // A reset drops the stored value and lets the schema's default show again.
    for (const char* key : {"name", "command", "binding"})
        g_settings_reset(entry.p, key);
    g_settings_sync();
    return true;
}

} // namespace platform::xdg
