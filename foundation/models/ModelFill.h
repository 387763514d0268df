#pragma once
// Filling reply-shaped models from reply dictionaries.
//
// A model is a Q_GADGET with one Q_PROPERTY per field, named exactly as the
// reply key it takes (case included). Filling visits every property of the
// model's meta-object, bases included, and takes the reply value under the
// property's name:
//  - a missing key or a null leaves the field at its default;
//  - QString (text; a null QString means absent): a reply text unchanged, a
//    number as its decimal text;
//  - qint64 / int (integer): the integer reading of a number or text;
//  - bool (boolean): the truth reading of a number or text;
//  - QVariant: by the field's note, a Q_CLASSINFO entry named as the field:
//      "list"           a reply list, held as it comes;
//      "list:<Model>"   a QVariantList with one <Model> (in a QVariant) per
//                       element that is a dictionary, other elements skipped;
//      "model:<Model>"  a <Model> (in a QVariant) filled from a nested
//                       dictionary;
//    without a note the field holds the reply value as it comes.
//  A value of a kind that does not suit the field leaves it at its default.
//  Keys that name no field are ignored; no key is ever renamed.
//
// <Model> is the class name of a gadget known to the model registry, with or
// without its namespace. fillFromDictionary<T>() registers T itself; kinds
// used only as nested models or list elements are registered with
// registerModel<T>() before the first fill.
#include <QList>
#include <QMetaObject>
#include <QMetaType>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

#include "platform/core/ValueReading.h"

namespace rwa {

// Makes a gadget kind available to "model:" and "list:" field notes.
void registerModelKind(const QMetaObject& metaObject, QMetaType type);

template <class T>
void registerModel()
{
    static const bool registered = (registerModelKind(T::staticMetaObject, QMetaType::fromType<T>()), true);
    Q_UNUSED(registered);
}

// Fills the gadget at `gadget`, whose meta-object is `metaObject`, from
// `dict`. Fields without a usable value keep what they hold. Returns true
// when at least one field took a value.
bool fillGadget(void* gadget, const QMetaObject& metaObject, const QVariantMap& dict);

// A new model of kind T filled from `value`, or none when `value` is not a
// dictionary.
template <class T>
std::optional<T> fillFromDictionary(const QVariant& value)
{
    if (!isDictionary(value)) return std::nullopt;
    registerModel<T>();
    T model;
    fillGadget(&model, T::staticMetaObject, value.toMap());
    return model;
}

// One model per element of a reply list, in order; elements that are not
// dictionaries are skipped, and a value that is not a list gives no models.
template <class T>
QList<T> fillEachFromList(const QVariant& list)
{
    QList<T> models;
    if (!isList(list)) return models;
    const QVariantList elements = list.toList();
    models.reserve(elements.size());
    for (const QVariant& element : elements) {
        if (std::optional<T> model = fillFromDictionary<T>(element)) models.append(std::move(*model));
    }
    return models;
}

// Reading of a "model:" field: the nested model, or none when absent.
template <class T>
std::optional<T> nestedModel(const QVariant& field)
{
    if (field.metaType() != QMetaType::fromType<T>()) return std::nullopt;
    return field.value<T>();
}

// Reading of a "list:" field: its models in order (none when absent).
template <class T>
QList<T> nestedModels(const QVariant& field)
{
    QList<T> models;
    if (!isList(field)) return models;
    for (const QVariant& element : field.toList()) {
        if (element.metaType() == QMetaType::fromType<T>()) models.append(element.value<T>());
    }
    return models;
}

} // namespace rwa
