#include "foundation/models/ModelFill.h"
#include "platform/core/LogCategories.h"

#include <QByteArray>
#include <QHash>
#include <QMetaProperty>
#include <QtDebug>
#include <algorithm>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace rwa {

namespace {

struct ModelKind {
    const QMetaObject* metaObject = nullptr;
    QMetaType type;
};

// Kinds by full class name and by the name without its namespace.
struct ModelRegistry {
    std::mutex mutex;
    QHash<QByteArray, ModelKind> kinds;
};

ModelRegistry& registry()
{
    static ModelRegistry instance;
    return instance;
}

std::optional<ModelKind> findKind(const QByteArray& name)
{
    ModelRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.kinds.constFind(name);
    if (it == r.kinds.cend()) return std::nullopt;
    return *it;
}

QVariant makeModel(const ModelKind& kind, const QVariantMap& dict)
{
    void* model = kind.type.create();
    if (!model) return {};
    fillGadget(model, *kind.metaObject, dict);
    QVariant held(kind.type, model);
    kind.type.destroy(model);
    return held;
}

// The value for a QVariant field, following the field's note; invalid when
// the reply value does not suit the field.
QVariant noteValue(const QMetaObject& metaObject, const char* field, const QVariant& value)
{
    const int noteIndex = metaObject.indexOfClassInfo(field);
    if (noteIndex < 0) return value;
    const QByteArray note = metaObject.classInfo(noteIndex).value();

    if (note == "list") return isList(value) ? QVariant(value.toList()) : QVariant();

    const bool isModelList = note.startsWith("list:");
    const bool isModel = note.startsWith("model:");
    if (!isModelList && !isModel) {
        qCWarning(lcModels, "Model %s: unknown note \"%s\" on field %s", metaObject.className(), note.constData(), field);
        return {};
    }
    const QByteArray kindName = note.mid(note.indexOf(':') + 1).trimmed();
    const std::optional<ModelKind> kind = findKind(kindName);
    if (!kind) {
        qCWarning(lcModels, "Model %s: field %s names the unregistered model kind %s", metaObject.className(), field,
                  kindName.constData());
        return {};
    }

    if (isModel) return isDictionary(value) ? makeModel(*kind, value.toMap()) : QVariant();

    if (!isList(value)) return {};
    QVariantList models;
    for (const QVariant& element : value.toList()) {
        if (isDictionary(element)) models.append(makeModel(*kind, element.toMap()));
    }
    return QVariant(models);
}

// The value to write into a field of type `type`; invalid leaves the field as it is.
QVariant fieldValue(const QMetaObject& metaObject, const QMetaProperty& property, const QVariant& value)
{
    switch (property.metaType().id()) {
    case QMetaType::QString:
        if (isText(value)) {
            // An empty reply text is a text, never the absent (null) one.
            const QString text = value.toString();
            return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
        }
        if (isNumber(value)) return QVariant(describe(value));
        return {};
    case QMetaType::LongLong:
        if (isText(value) || isNumber(value)) return QVariant(readInteger(value));
        return {};
    case QMetaType::Int:
        if (isText(value) || isNumber(value)) {
            const qint64 wide = readInteger(value);
            return QVariant(int(std::clamp<qint64>(wide, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
        }
        return {};
    case QMetaType::Bool:
        if (isText(value) || isNumber(value)) return QVariant(readBool(value));
        return {};
    case QMetaType::QVariant:
        return noteValue(metaObject, property.name(), value);
    default:
        qCWarning(lcModels, "Model %s: field %s has a type that cannot be filled (%s)", metaObject.className(), property.name(),
                  property.metaType().name());
        return {};
    }
}

} // namespace

void registerModelKind(const QMetaObject& metaObject, QMetaType type)
{
    ModelRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const QByteArray fullName(metaObject.className());
    const ModelKind kind{&metaObject, type};
    r.kinds.insert(fullName, kind);
    const qsizetype separator = fullName.lastIndexOf("::");
    if (separator >= 0) r.kinds.insert(fullName.mid(separator + 2), kind);
}

namespace {

// The writable fields of a model kind, sorted by key as a QVariantMap sorts its keys,
// so that a reply object and the fields can be matched in one pass.
struct FieldTable {
    struct Field {
        QString key;
        QMetaProperty property;
        int type = QMetaType::UnknownType; // the property's type id
    };
    std::vector<Field> fields;
};

const FieldTable& fieldTable(const QMetaObject& metaObject)
{
    static std::mutex mutex;
    // Node-based: a table stays where it is while others are added.
    static std::unordered_map<const QMetaObject*, FieldTable> tables;
    std::lock_guard<std::mutex> lock(mutex);
    auto [it, added] = tables.try_emplace(&metaObject);
    FieldTable* table = &it->second;
    if (added) {
        for (int i = 0; i < metaObject.propertyCount(); ++i) {
            const QMetaProperty property = metaObject.property(i);
            if (!property.isWritable()) continue;
            table->fields.push_back({QString::fromLatin1(property.name()), property, property.metaType().id()});
        }
        std::sort(table->fields.begin(), table->fields.end(),
                  [](const FieldTable::Field& a, const FieldTable::Field& b) { return a.key < b.key; });
    }
    return *table;
}

// Whether `value` can be written to the field without reading it into the field's type: the same value
// fieldValue() would make.
bool fitsAsItStands(int type, const QVariant& value)
{
    if (type != value.typeId()) return false;
    switch (type) {
    case QMetaType::QString:
        return !static_cast<const QString*>(value.constData())->isNull();
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

bool fillGadget(void* gadget, const QMetaObject& metaObject, const QVariantMap& dict)
{
    if (!gadget) return false;
    bool filled = false;
    const FieldTable& table = fieldTable(metaObject);
    auto field = table.fields.cbegin();
    auto entry = dict.cbegin();
    // Both sides are sorted by key: walk them together.
    while (field != table.fields.cend() && entry != dict.cend()) {
        // Most keys name a field: equality is the cheaper test, and the order is needed only when it fails.
        if (field->key != entry.key()) {
            if (field->key < entry.key()) ++field;
            else ++entry;
            continue;
        }
        const QVariant& raw = entry.value();
        // A reply value of the field's own type is written as it stands; any other is read into that type
        // first. A QVariant field is written as the value itself (Qt passes QVariant properties through
        // untouched), every other field with its own type.
        if (fitsAsItStands(field->type, raw)) {
            if (field->property.writeOnGadget(gadget, raw)) filled = true;
        } else if (!isAbsent(raw)) {
            const QVariant value = fieldValue(metaObject, field->property, raw);
            if (value.isValid() && field->property.writeOnGadget(gadget, value)) filled = true;
        }
        ++field;
        ++entry;
    }
    return filled;
}

} // namespace rwa
