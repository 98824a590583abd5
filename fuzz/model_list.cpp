// A model server's list of its models (GET …/v1/models): any server the user
// names answers it. The ids read are whole, non-empty texts in the list's
// order, and the first one, the model the program then asks, goes into a
// chat request that reads back as JSON naming exactly that model.
#include "platform/LanguageModel.h"
#include "support/Fuzz.h"

#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body = fuzz::bytes(data, size);
    const std::optional<QStringList> ids = platform::modelServer::modelIds(body);
    if (!ids)
        return 0;
    fuzz::check(platform::modelServer::modelIds(body) == ids, "the same list read twice differs");
    for (const QString& id : *ids)
        fuzz::check(!id.isEmpty(), "an empty model id");
    if (ids->isEmpty())
        return 0;
    const QString model = ids->first();
    const platform::LanguageModel::Chat chat{QStringLiteral("Answer."), QStringLiteral("Hi")};
    QJsonParseError error{};
    const QJsonDocument request =
        QJsonDocument::fromJson(platform::modelServer::chatBody(model, chat), &error);
    fuzz::check(error.error == QJsonParseError::NoError && request.isObject(),
                "a served model's id broke the chat request");
    fuzz::check(request.object().value(QLatin1String("model")).toString() == model,
                "the chat request names another model");
    return 0;
}
