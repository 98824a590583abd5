#pragma once

#include "platform/SettingsStore.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

// What a list (the rows, the workspaces) was last encoded to, so that storing
// the same list again takes the bytes the store holds instead of encoding
// thousands of entries anew (a workspace switch stores the rows twice). The
// bytes are not kept here, the store may pack its copy: their length and hash
// tell that the store's copy is still them.
template <typename List> class KeptEncoding {
public:
    template <typename Same, typename Encode>
    QByteArray bytes(const platform::SettingsStore& store, const QString& key, const List& list,
                     Same same, Encode encode) {
        if (m_list && same(*m_list, list)) {
            if (const auto held = store.object(key);
                held && held->typeId() == QMetaType::QByteArray) {
                QByteArray bytes = held->toByteArray();
                if (bytes.size() == m_size && qHash(bytes, 0) == m_hash)
                    return bytes;
            }
        }
        QByteArray bytes = encode(list);
        m_list = list;
        m_size = bytes.size();
        m_hash = qHash(bytes, 0);
        return bytes;
    }

private:
    std::optional<List> m_list;
    qsizetype m_size = 0;
    size_t m_hash = 0;
};
