#pragma once

#include "searchtext/AIPlan.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The form in which the model answers a request: one action and eleven
// fields, all required, sent to the model as a JSON Schema and read back
// strictly.
namespace aiRequest {

// The twelve actions the model may choose, in their order.
const QStringList& actionNames();
// The action of that exact name (no trimming, case kept).
std::optional<AIPlan::Action> actionNamed(const QString& name);

// The form's schema as JSON text, its properties in field order.
const QByteArray& schema();
// The schema's name in the request.
inline const QString schemaName = QStringLiteral("AIRequest");

// The plan an answer of the form gives: every field copied as it is,
// `splitParts` 0. Nothing (and, when asked, why) for an answer that is not
// exactly the form: not a JSON object, a property missing, of another type,
// or one more.
std::optional<AIPlan> planFrom(const QByteArray& answer, QString* why = nullptr);

} // namespace aiRequest
