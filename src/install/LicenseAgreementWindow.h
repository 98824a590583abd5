#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QDialog;
class QTextDocument;
namespace platform {
struct Services;
}

// The end-user agreement: the question at the first start of a new version of
// it, and the window to read it in. Only the accepted version is stored.
class LicenseAgreementWindow : public QObject {
    Q_OBJECT
public:
    static inline const QString version = QStringLiteral("2026-10-11c");
    static inline const QString acceptedKey = QStringLiteral("eulaAcceptedVersion");
    // The agreement in English and French, in the markup formattedText reads.
    static const QString text;
    static const QString textFrench;

    // The stored accepted version is this one.
    static bool isAccepted(const platform::Services& services);
    // Asks modally; true after Agree (the version is then stored).
    static bool askToAgree(const platform::Services& services);
    // Shows the reading window, or brings the open one forward.
    static void showToRead();
    // The open reading window, if any.
    static LicenseAgreementWindow* current();

    // The agreement of the interface language, styled.
    static std::unique_ptr<QTextDocument> formattedText();
    // `markup` styled: "# " a title, "## " a heading, "- " a bullet, any
    // other line a paragraph; empty lines add nothing.
    static std::unique_ptr<QTextDocument> formattedText(const QString& markup);

    explicit LicenseAgreementWindow(bool asking);
    ~LicenseAgreementWindow() override;
    QDialog* window() const { return m_window.get(); }
    bool asking() const { return m_asking; }

private:
    void build();
    bool m_asking = false;
    std::unique_ptr<QDialog> m_window;
    std::unique_ptr<QTextDocument> m_document;
    static std::unique_ptr<LicenseAgreementWindow> s_current;
};
