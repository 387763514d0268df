/*
 * Turns reply elements into shared records and derives from a record's fields what a row shows:
 * its info line, its dot and its state. Most of these rules turn on DatingType, which decides
 * whether the From/Send or the To/Receive fields belong to the other member.
 */
#include "foundation/models/DatingModel.h"

#include "foundation/models/ModelFill.h"

namespace rwa {

namespace {

QString professionText(const QString& profession, bool given)
{
    // Only a given empty text becomes "其他"; a blank stays a blank, a missing one stays missing.
    return given && profession.isEmpty() ? QStringLiteral("其他") : profession;
}

} // namespace

QString DatingModel::description() const
{
    return QStringLiteral("%1,%2, %3").arg(FromDisplayName).arg(ToIDNo).arg(ID);
}

QString DatingModel::arrangeInfoLine() const
{
    const bool from = showsSender();
    return QStringLiteral("%1 · %2 · %3")
        .arg(from ? FromDisplayName : ToDisplayName)
        .arg(from ? FromBirthday : ToBirthday)
        .arg(professionText(from ? FromProfessional : ToProfessional, from ? FromProfessionalGiven : ToProfessionalGiven));
}

QString DatingModel::receivedInfoLine() const
{
    return QStringLiteral("%1·%2·%3")
        .arg(FromDisplayName)
        .arg(FromBirthday)
        .arg(professionText(FromProfessional, FromProfessionalGiven));
}

bool DatingModel::arrangeDotVisible(qint64 segment, bool expired) const
{
    return !expired && segment != ArrangementConsider && DatingType == 1 && !SendMemberFlag;
}

DatingModel::RowState DatingModel::arrangeRowState(bool expired) const
{
    // Expired mode wins over any Status.
    if (expired) return RowState::Reactivate;
    switch (Status) {
    case 2:
        if (DatingType == 1) return RowState::WaitReply;
        if (DatingType == 2) return RowState::AcceptRefuse;
        return RowState::None;
    case 3:
        return RowState::Agent;
    case 4: {
        // From here the fields are read as own side and other side; any type but 1 counts as
        // received.
        const bool sent = DatingType == 1;
        const bool ownPaid = sent ? SendMemberPayStatus : ReceiveMemberPayStatus;
        const bool otherHurried = sent ? ReceiveMemberHurryFlag : SendMemberHurryFlag;
        const bool otherPaid = sent ? ReceiveMemberPayStatus : SendMemberPayStatus;
        // The order matters: the member's own payment comes first, then a hurry already sent, then
        // the other's payment. For type 2 with ReceiveMemberPayStatus true and both Send flags
        // false, the result is Hurry; once SendMemberHurryFlag is set it is Hurried, even if the
        // other side has paid.
        if (!ownPaid) return RowState::WaitMePay;
        if (otherHurried) return RowState::Hurried;
        if (otherPaid) return RowState::None;
        return RowState::Hurry;
    }
    default:
        return RowState::None;
    }
}

void DatingModel::markOtherSideHurried()
{
    // Sets the same flag that arrangeRowState reads as otherHurried, so a paid row moves from
    // Hurry to Hurried without a reload.
    if (DatingType == 1) ReceiveMemberHurryFlag = true;
    else SendMemberHurryFlag = true;
}

QList<DatingRecord> datingRecordsFrom(const QVariant& list)
{
    QList<DatingRecord> records;
    if (!isList(list)) return records;
    const QVariantList elements = list.toList();
    records.reserve(elements.size());
    for (const QVariant& element : elements) {
        std::optional<DatingModel> m = fillFromDictionary<DatingModel>(element);
        // Skipped elements leave no gap, so a record's index may differ from its element's index
        // in the reply.
        if (!m) continue;
        const QVariantMap dict = element.toMap();
        // The filled text is empty both for a missing key and for a given empty text, so the reply
        // element itself is asked.
        m->FromProfessionalGiven = isText(dict.value(QStringLiteral("FromProfessional")));
        m->ToProfessionalGiven = isText(dict.value(QStringLiteral("ToProfessional")));
        // Copies of the list share the records: a flag changed through one is seen through all.
        records.append(std::make_shared<DatingModel>(std::move(*m)));
    }
    return records;
}

} // namespace rwa
