// The pasteboard on the application's clipboard (X11's CLIPBOARD selection).
#include "platform/linux/ClipboardPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <memory>

namespace platform::xdg {

namespace {

// Without a GUI application there is no clipboard: nothing to read, nothing kept.
class ClipboardPasteboard final : public Pasteboard {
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

} // namespace

std::unique_ptr<Pasteboard> makePasteboard() {
    return std::make_unique<ClipboardPasteboard>();
}

} // namespace platform::xdg
