#pragma once

#include <QList>

class QSlider;

// Divides the range min..max into numberOfLevels evenly spaced levels (both ends included)
// and steps a value through it.
class ValueInRangeController
{
public:
    ValueInRangeController(double min, double max, qint64 numberOfLevels);

    double minValue() const { return m_minValue; }
    double maxValue() const { return m_maxValue; }
    qint64 numberOfLevels() const { return m_numberOfLevels; }
    double levelValue() const { return m_levelValue; }
    const QList<double> &values() const { return m_values; }

    // One level step up from the value (not snapped to a level), kept within the range.
    double nextValue(double value) const;
    // One level step down from the value, kept within the range.
    double previousValue(double value) const;

    // A QSlider counts in integers: it gets one position per level (0 ..< numberOfLevels)
    // with a tick mark at each, so that it can only stop on a level. sliderPosition() and
    // value(atSliderPosition) translate between the two.
    void configure(QSlider *slider) const;
    int sliderPosition(double value) const;
    double value(int sliderPosition) const;

private:
    double m_minValue;
    double m_maxValue;
    qint64 m_numberOfLevels;
    double m_levelValue;
    QList<double> m_values;
};
