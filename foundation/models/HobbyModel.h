#pragma once
// One entry of one of the service's code tables (hobbies and sports,
// registration options, restaurant regions). `SetDtlKind` is the code that
// screens compare with stored choices and send back, `SetDtlName` the label,
// `Remark` the icon name and `Region` a region name; `isSelected` is the
// local selection flag and never comes from a reply. Texts share the reply's
// own text data (implicit sharing).
#include <QMetaObject>
#include <QString>

namespace rwa {

class HobbyModel {
    Q_GADGET
    Q_PROPERTY(QString SetDtlName READ SetDtlName WRITE setSetDtlName)
    Q_PROPERTY(QString SetDtlNo READ SetDtlNo WRITE setSetDtlNo)
    Q_PROPERTY(QString Remark READ Remark WRITE setRemark)
    Q_PROPERTY(QString ParentID READ ParentID WRITE setParentID)
    Q_PROPERTY(QString SetDtlKind READ SetDtlKind WRITE setSetDtlKind)
    Q_PROPERTY(QString Ios_Icon READ Ios_Icon WRITE setIos_Icon)
    Q_PROPERTY(QString Android_Icon READ Android_Icon WRITE setAndroid_Icon)
    Q_PROPERTY(bool isSelected READ isSelected WRITE setIsSelected)
    Q_PROPERTY(QString Region READ Region WRITE setRegion)

public:
    QString SetDtlName() const { return m_SetDtlName; }
    void setSetDtlName(const QString& value) { m_SetDtlName = value; }
    QString SetDtlNo() const { return m_SetDtlNo; }
    void setSetDtlNo(const QString& value) { m_SetDtlNo = value; }
    QString Remark() const { return m_Remark; }
    void setRemark(const QString& value) { m_Remark = value; }
    QString ParentID() const { return m_ParentID; }
    void setParentID(const QString& value) { m_ParentID = value; }
    QString SetDtlKind() const { return m_SetDtlKind; }
    void setSetDtlKind(const QString& value) { m_SetDtlKind = value; }
    QString Ios_Icon() const { return m_Ios_Icon; }
    void setIos_Icon(const QString& value) { m_Ios_Icon = value; }
    QString Android_Icon() const { return m_Android_Icon; }
    void setAndroid_Icon(const QString& value) { m_Android_Icon = value; }
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool value) { m_isSelected = value; }
    QString Region() const { return m_Region; }
    void setRegion(const QString& value) { m_Region = value; }

private:
    QString m_SetDtlName;
    QString m_SetDtlNo;
    QString m_Remark;
    QString m_ParentID;
    QString m_SetDtlKind;
    QString m_Ios_Icon;
    QString m_Android_Icon;
    bool m_isSelected = false;
    QString m_Region;
};

} // namespace rwa
