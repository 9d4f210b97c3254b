#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// One icon a workspace can show. For the built-in icons the identifier (what a
// workspace's iconName holds) is the image's file name with ".png".
struct WorkspaceIcon
{
    bool isDefault = false;
    QString name; // localised
    QString identifier;
    QString lightFilename;
    QString darkFilename;

    bool operator==(const WorkspaceIcon &other) const
    {
        return identifier == other.identifier && isDefault == other.isDefault;
    }
};

// The catalogue of built-in workspace icons and the paths of their images (light or dark
// by the "appearance" setting). The images are resources of the program; a path is good
// for QImage, QPixmap and QIcon.
class WorkspaceIconStore : public QObject
{
    Q_OBJECT

public:
    static WorkspaceIconStore &shared();

    explicit WorkspaceIconStore(QObject *parent = nullptr);

    const QList<WorkspaceIcon> &defaultIcons() const;
    const QList<WorkspaceIcon> &icons() const { return m_icons; }
    void setIcons(QList<WorkspaceIcon> icons);

    // The image of the built-in icon with exactly this identifier ("house.png"); none for
    // any other text. "dark" appearance takes the dark image, anything else the light one.
    std::optional<QString> iconPath(const QString &identifier) const;

    // Where the images live.
    static QString resourcePath(const QString &filename);

Q_SIGNALS:
    void iconsChanged();

private:
    mutable QList<WorkspaceIcon> m_defaultIcons;
    QList<WorkspaceIcon> m_icons;
};
