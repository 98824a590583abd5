/*
 * Decides from the stored settings whether requests go to a model server at all, and which other
 * computer they would go to. Both functions read the settings at each call, so a change counts
 * from the next one.
 */
#include "assistant/AssistantInUse.h"

#include "assistant/Assistant.h"
#include "base/FeatureKeys.h"
#include "platform/LanguageModel.h"
#include "platform/SettingsStore.h"

bool assistant::inUse(const platform::Services& services) {
    const platform::SettingsStore& store = platform::SettingsStore::of(services);
    // Without a server nothing reads as a request: the text falls through
    // to the commands and the file search.
    return featurekeys::smartFeaturesOn(store) &&
           store.boolIfBool(Assistant::aiKey).value_or(true) &&
           !platform::modelServer::url.value(store).trimmed().isEmpty();
}

std::optional<QString> assistant::remoteHost(const platform::Services& services) {
    if (!inUse(services))
        return std::nullopt;
    const platform::SettingsStore& store = platform::SettingsStore::of(services);
    const auto root = platform::modelServer::apiRoot(
        platform::modelServer::url.value(store), platform::modelServer::allowRemote.value(store));
    // An address that apiRoot refuses is treated like a loopback one: no other computer is named.
    if (!root || platform::modelServer::isLoopbackHost(root->host()))
        return std::nullopt;
    return root->host();
}
