#include "platform/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform {

namespace {

// The application's clipboard; without a GUI application there is none.
class SystemPasteboard final : public Pasteboard {
public:
    std::optional<QString> plainText() const override {
        const QClipboard* board = QGuiApplication::clipboard();
        const QMimeData* data = board ? board->mimeData() : nullptr;
        if (!data || !data->hasText())
            return std::nullopt;
        return data->text();
    }
    void setPlainText(const QString& text) override {
        if (QClipboard* board = QGuiApplication::clipboard()) {
            board->clear();
            board->setText(text);
        }
    }
};

Pasteboard*& installed() {
    static Pasteboard* pasteboard = nullptr;
    return pasteboard;
}

} // namespace

Pasteboard& Pasteboard::shared() {
    if (installed())
        return *installed();
    static SystemPasteboard own;
    return own;
}

void Pasteboard::setShared(Pasteboard* pasteboard) {
    installed() = pasteboard;
}

} // namespace platform
