#pragma once

#include "app/models/search/SearchCommandVariation.h"

#include <QIcon>
#include <QObject>
#include <QString>

// A command row as the results list shows it: the name, icon and description of one
// variation. Made only with a variation, which it holds strongly.
class SearchCommandVariationAdapter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QIcon image READ image CONSTANT)
    Q_PROPERTY(QString about READ about CONSTANT)

public:
    explicit SearchCommandVariationAdapter(SearchCommandVariation variation, QObject *parent = nullptr);
    ~SearchCommandVariationAdapter() override;

    const SearchCommandVariation &variation() const { return m_variation; }

    // The keyword, and one space and the parameter when the parameter is there and not empty
    // (unlike the variation's name, an empty parameter adds nothing).
    QString name() const;
    // The command's icon.
    QIcon image() const;
    // The command's description, whatever the parameter.
    QString about() const;

private:
    SearchCommandVariation m_variation;
};
