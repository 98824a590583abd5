// Listening for spoken commands: the switch, the permissions, and starting and
// stopping the recogniser and the microphone while the panel is up.
#include "base/FeatureKeys.h"
#include "commands/CommandsNeeds.h"
#include "commands/CommandsPart.h"
#include "language/Languages.h"
#include "platform/ApplicationCatalogue.h"
#include "platform/DialogService.h"
#include "platform/SerialQueue.h"
#include "platform/SettingsStore.h"
#include "platform/Speech.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMetaObject>
#include <QPointer>
#include <QSet>

namespace {

// Runs `fn` on the main thread, from any thread, unless the part's owner is
// gone by then. The hop goes through the application object, which outlives
// the owner, so the pointer is only looked at on the main thread.
void onMain(const QPointer<QObject>& owner, std::function<void()> fn) {
    // The call is queued even when made on the main thread, so `fn` runs on a later turn of the
    // event loop and not inside the call that posted it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [owner, fn = std::move(fn)] {
            if (owner)
                fn();
        },
        Qt::QueuedConnection);
}

// The recogniser the interface language listens with; nothing when the
// platform has none.
std::shared_ptr<platform::SpeechRecognizer> chooseRecognizer(platform::Speech& speech) {
    const QString current = speech.currentLocaleId();
    if (AppLanguage::isFrench()) {
        // A regional French is kept: "fr-CA" stays as it is, while "en-GB" becomes "fr-FR".
        const QString french =
            current.startsWith(QStringLiteral("fr")) ? current : QStringLiteral("fr-FR");
        if (auto recognizer = speech.recognizer(french))
            return recognizer;
        return speech.recognizer(current);
    }
    if (auto recognizer = speech.recognizer(current))
        return recognizer;
    // The last choice may be missing too, so callers have to check the result for null.
    return speech.recognizer(QStringLiteral("en-US"));
}

} // namespace

// A stored boolean decides. Without one, voice counts as on once any value is stored for the smart
// features, even a false one; usesVoice tests separately whether they are on.
bool CommandsPart::voiceSetting(const platform::Services& services) {
    const platform::SettingsStore& store = platform::SettingsStore::of(services);
    if (const std::optional<bool> stored = store.boolIfBool(featurekeys::voice))
        return *stored;
    return store.object(featurekeys::smartFeatures).has_value();
}

bool CommandsPart::usesVoice(const platform::Services& services) {
    // The switch is not read while the smart features are off.
    return featurekeys::smartFeaturesOn(platform::SettingsStore::of(services)) &&
           voiceSetting(services);
}

// True while either answer is still open. A refusal is an answer, so it does not count as unasked.
bool CommandsPart::voicePermissionUnasked() const {
    platform::Speech& speech = platform::Speech::of(m_services);
    return speech.speechAuthorization() == platform::Authorization::notDetermined ||
           speech.microphoneAuthorization() == platform::Authorization::notDetermined;
}

// Settles speech first and the microphone second, and calls startListening only when both are
// granted. With `tellIfMissing` false, a refusal at either step ends the chain without an alert.
void CommandsPart::askForVoicePermission(bool tellIfMissing) {
    // Made here, on the main thread; the answers may come on any.
    const QPointer<QObject> owner(m_needs.owner());
    // The callbacks pass this pointer along and use it only inside onMain, after the owner check.
    // That check stands in for the part's own life, so the part must not be destroyed before its
    // owner.
    CommandsPart* self = this;
    platform::Speech& speech = platform::Speech::of(m_services);
    // The microphone step; it may run on the thread of the speech answer.
    auto microphone = [owner, self, tellIfMissing, &speech] {
        // Read when the step runs, not when the lambda is made, since the speech question may have
        // taken a while to be answered.
        switch (speech.microphoneAuthorization()) {
        case platform::Authorization::notDetermined:
            speech.requestMicrophoneAccess([owner, self, tellIfMissing](bool granted) {
                onMain(owner, [self, tellIfMissing, granted] {
                    if (granted)
                        self->startListening();
                    else if (tellIfMissing)
                        self->voicePermissionMissing();
                });
            });
            break;
        case platform::Authorization::authorized:
            // This can be the thread of the speech answer, and startListening changes members that
            // belong to the main thread, so even the immediate case goes through onMain.
            onMain(owner, [self] { self->startListening(); });
            break;
        case platform::Authorization::denied:
        case platform::Authorization::restricted:
            if (tellIfMissing)
                onMain(owner, [self] { self->voicePermissionMissing(); });
            break;
        }
    };
    // Speech with no recogniser for the language is as good as refused.
    platform::Authorization speechAllowed = speech.speechAuthorization();
    // The recogniser found here is kept in the member, and startListening uses the same one
    // instead of choosing again.
    if (speechAllowed == platform::Authorization::authorized && !speechRecognizer)
        speechRecognizer = chooseRecognizer(speech);
    if (speechAllowed == platform::Authorization::authorized && !speechRecognizer)
        speechAllowed = platform::Authorization::denied;
    // Switches on the local copy, which can say denied although the platform says authorized, when
    // no recogniser was found above.
    switch (speechAllowed) {
    case platform::Authorization::notDetermined:
        speech.requestSpeechAuthorization(
            [owner, self, tellIfMissing, microphone](platform::Authorization answer) {
                // Choosing a recogniser is left to startListening on this path, because this
                // answer may arrive off the main thread.
                if (answer == platform::Authorization::authorized)
                    microphone();
                else if (tellIfMissing)
                    onMain(owner, [self] { self->voicePermissionMissing(); });
            });
        break;
    case platform::Authorization::authorized:
        microphone();
        break;
    case platform::Authorization::denied:
    case platform::Authorization::restricted:
        // Still on the main thread here, so the alert needs no hop, unlike in the callbacks above.
        if (tellIfMissing)
            voicePermissionMissing();
        break;
    }
}

void CommandsPart::askForVoiceFromSetup() {
    askForVoicePermission(false);
}

void CommandsPart::toggleVoice() {
    // Flips the effective setting, not just the stored one: with nothing stored but the smart
    // features set, voice counts as on, so the first toggle writes false.
    platform::SettingsStore::of(m_services).set(featurekeys::voice, !voiceSetting(m_services));
    // Switched off, the microphone goes off now rather than at the next stop.
    if (!usesVoice(m_services))
        stopListening();
    // The setting is read again inside the block, so what counts is its value when the block runs,
    // not when it was posted.
    platform::mainQueue(m_services, m_needs.owner(), [this] {
        if (usesVoice(m_services))
            askForVoicePermission(true);
    });
}

void CommandsPart::voicePermissionMissing() {
    // Nothing here asks the user to allow anything: what is missing is a
    // model for the language or a microphone, and the alert names which.
    platform::Speech& speech = platform::Speech::of(m_services);
    // The speech side is tested first, so the microphone alert appears only when speech is
    // authorized and a recogniser exists. One chosen here just answers the question and is not
    // stored.
    if (speech.speechAuthorization() != platform::Authorization::authorized ||
        !(speechRecognizer ? speechRecognizer : chooseRecognizer(speech))) {
        const QString language = AppLanguage::isFrench()
                                     ? QLocale(QLocale::French).nativeLanguageName()
                                     : QLocale(speech.currentLocaleId()).nativeLanguageName();
        platform::DialogService::of(m_services)
            .simpleAlert(
                L(filled(QStringLiteral("Voice Commands aren’t available in {0}"), {language})),
                L(filled(QStringLiteral("There is no speech model for {0} on this computer."),
                         {language})));
        return;
    }
    platform::DialogService::of(m_services)
        .simpleAlert(L(QStringLiteral("Voice Commands need a microphone")),
                     L(QStringLiteral("Quillomar couldn’t open a microphone. Connect or choose "
                                      "one in your sound settings, then turn Voice Commands on "
                                      "again.")));
}

// Builds the hint list in order of importance: shown tile names, command phrases, then installed
// applications. The limit cuts from the end, so application names are the first to go.
QStringList CommandsPart::voiceContextualStrings(qsizetype* tileNames) const {
    QStringList strings;
    QSet<QString> seen;
    for (const SwitcherRow& row : m_rows.shownRows()) {
        for (const SwitcherItem& item : row.items) {
            // Leaves only the inner loop; each later row then stops at its first item by the same
            // test.
            if (strings.size() >= maxVoiceTileNames)
                break;
            // The comparison is exact, so "Mail" and "mail" would both be listed.
            if (item.name.isEmpty() || seen.contains(item.name))
                continue;
            seen.insert(item.name);
            strings.append(item.name);
        }
    }
    // Taken before the phrases are added, so the first `*tileNames` strings are exactly the tile
    // names.
    if (tileNames)
        *tileNames = strings.size();
    const QStringList phrases =
        AppLanguage::isFrench()
            ? QStringList{QStringLiteral("nouvelle rangée"), QStringLiteral("nouvelle rangée avec"),
                          QStringLiteral("appelée"), QStringLiteral("ouvre"),
                          QStringLiteral("cache la rangée")}
            : QStringList{QStringLiteral("new row"), QStringLiteral("new row with"),
                          QStringLiteral("called")};
    // Phrases go in even if a tile has the same name. Entering them in `seen` keeps an application
    // of that name from being added again.
    for (const QString& phrase : phrases) {
        seen.insert(phrase);
        strings.append(phrase);
    }
    if (const auto apps = installedApps()) {
        for (const auto& app : apps->apps()) {
            if (strings.size() >= maxContextualStrings)
                break;
            if (app.name.isEmpty() || seen.contains(app.name))
                continue;
            seen.insert(app.name);
            strings.append(app.name);
        }
    }
    // The phrases were added without a limit check, so the final cut is what guarantees the
    // maximum.
    return strings.mid(0, maxContextualStrings);
}

// Returns without a word when any condition fails, so it may be called whenever listening might be
// possible. The test of `voiceListening` keeps a second task from starting beside the first.
void CommandsPart::startListening() {
    if (!usesVoice(m_services) || voiceListening || !m_panel.panelShowing() || m_needs.handingOff())
        return;
    platform::Speech& speech = platform::Speech::of(m_services);
    // Nothing is requested here; askForVoicePermission does the asking and calls back once both
    // are granted.
    if (speech.speechAuthorization() != platform::Authorization::authorized ||
        speech.microphoneAuthorization() != platform::Authorization::authorized)
        return;
    if (!speechRecognizer)
        speechRecognizer = chooseRecognizer(speech);
    if (!speechRecognizer || !speechRecognizer->isAvailable())
        return;
    // The engine and its queue are made on first use and kept for later sessions; stopListening
    // leaves both in place.
    if (!audioEngine)
        audioEngine = speech.makeAudioEngine();
    if (!audioEngine)
        return;
    if (!audioQueue)
        audioQueue = std::make_unique<platform::SerialQueue>(QStringLiteral("Quillomar.voice"));

    // The request is filled in completely before the block below captures it, because from then on
    // the audio side uses it as well.
    auto request = std::make_shared<platform::SpeechRequest>();
    request->shouldReportPartialResults = true;
    // Recognition is tied to the device wherever the recogniser can do it; otherwise it is not
    // required.
    request->requiresOnDeviceRecognition = speechRecognizer->supportsOnDeviceRecognition();
    request->contextualStrings = voiceContextualStrings(&request->shownNames);
    // Takes the names of all stored rows, while the tile names above come from the shown rows
    // only.
    for (const CustomTab& row : m_rows.storedRows())
        request->rowNames.append(row.name);

    const QPointer<QObject> owner(m_needs.owner());
    CommandsPart* self = this;
    // Starting and stopping the engine share this queue, so a stop posted later runs after this
    // start. The block holds its own copies of the engine and request and reaches the part only
    // through onMain.
    audioQueue->async([engine = audioEngine, request, owner, self] {
        const platform::AudioFormat format = engine->inputFormat();
        bool started = false;
        // A format without a sample rate or a channel gives nothing to record, so it is treated as
        // a failed start.
        if (format.sampleRate > 0 && format.channels >= 1) {
            // A tap left from before is taken off first, so that the engine feeds only the new
            // request.
            engine->removeTap();
            engine->installTap(1024, format, [request](const platform::AudioBlock& block) {
                request->append(block);
            });
            engine->prepare();
            QString error;
            started = engine->start(&error);
            if (!started)
                engine->removeTap();
        }
        // onMain queues the call, so even if the engine fails at once, stopListening runs after
        // this method has set `voiceListening`. Run any earlier, it would return at its first
        // check and leave the state below standing.
        if (!started)
            onMain(owner, [self] { self->stopListening(); });
    });

    speechRequest = request;
    lastVoiceTarget.reset();
    voiceHeardWords = false;
    voiceListening = true;
    // Taken before the task is created, so that its callback can carry the number and be told
    // apart from those of earlier tasks.
    const quint64 serial = ++m_voiceTaskSerial;
    speechTask = speechRecognizer->recognitionTask(
        request, [owner, self, serial](std::optional<platform::SpeechResult> result,
                                       std::optional<QString> error) {
            onMain(owner, [self, serial, result = std::move(result), error = std::move(error)] {
                // A result of a task that has since been replaced is not
                // about what the user says now.
                if (self->m_voiceTaskSerial == serial)
                    self->heard(result, error);
            });
        });
    m_needs.layoutFooter();
}

// Undoes startListening and does nothing when not listening, so it may be called more than once.
void CommandsPart::stopListening() {
    if (!voiceListening)
        return;
    // Cleared first, so a further call made during the steps below returns at the check above.
    voiceListening = false;
    voiceTimer.cancel();
    voiceTimer = {};
    // The task's late results are dropped: they belong to no current task.
    ++m_voiceTaskSerial;
    // Comes after the serial has moved on, so anything the cancelling itself reports is dropped as
    // well.
    if (speechTask)
        speechTask->cancel();
    speechTask.reset();
    if (speechRequest)
        speechRequest->endAudio();
    speechRequest.reset();
    // Posted to the queue that starts the engine, so a start still waiting there runs first and is
    // then stopped. The engine is kept, but without its tap.
    if (audioQueue && audioEngine)
        audioQueue->async([engine = audioEngine] {
            engine->stop();
            engine->removeTap();
        });
    m_needs.layoutFooter();
}
