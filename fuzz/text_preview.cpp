// Files shown by the previewer as text (`readPreviewContent`, `previewText`):
// any file the user has. A text shown holds no NUL and no more characters
// than the bytes read; the facts always name the item; the file is only read.
#include "search/PreviewerWindow.h"
#include "support/Fuzz.h"

#include <QFile>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString path =
        QStringLiteral("/dev/shm/quillomar-fuzz-preview-%1.txt").arg(::getpid());
    const QByteArray bytes = fuzz::bytes(data, size);
    const std::optional<QString> text = previewText(bytes);
    if (text) {
        fuzz::check(!bytes.contains('\0'), "a text with a NUL was shown");
        fuzz::check(!text->contains(QChar(0)), "a NUL in a text shown");
        fuzz::check(text->size() <= bytes.size(), "a text longer than its bytes");
    }
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(bytes);
    }
    const PreviewContent content = readPreviewContent(path, 200);
    QFile::remove(path);
    fuzz::check(!content.facts.isEmpty(), "a preview without its facts");
    if (content.kind == PreviewContent::Kind::text)
        fuzz::check(!content.text.contains(QChar(0)), "a NUL in a text previewed");
    return 0;
}
