#include "framework/foundation/ValueInRangeController.h"

#include <QSlider>

#include <cmath>

ValueInRangeController::ValueInRangeController(double min, double max, qint64 numberOfLevels)
    : m_minValue(min)
    , m_maxValue(max)
    , m_numberOfLevels(numberOfLevels)
    , m_levelValue((max - min) / double(numberOfLevels - 1))
{
    Q_ASSERT(numberOfLevels >= 0);
    m_values.reserve(std::max<qint64>(0, numberOfLevels));
    for (qint64 i = 0; i < numberOfLevels; ++i) {
        const double step = m_levelValue * double(i);
        m_values.append(min + step);
    }
}

double ValueInRangeController::nextValue(double value) const
{
    if (value < m_minValue)
        return m_minValue;
    const double next = value + m_levelValue;
    return m_maxValue < next ? m_maxValue : next;
}

double ValueInRangeController::previousValue(double value) const
{
    if (m_maxValue < value)
        return m_maxValue;
    const double previous = value - m_levelValue;
    return previous <= m_minValue ? m_minValue : previous;
}

void ValueInRangeController::configure(QSlider *slider) const
{
    if (!slider)
        return;
    slider->setMinimum(0);
    slider->setMaximum(int(std::max<qint64>(0, m_numberOfLevels - 1)));
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setTickInterval(1);
    if (slider->tickPosition() == QSlider::NoTicks)
        slider->setTickPosition(QSlider::TicksBelow);
}

int ValueInRangeController::sliderPosition(double value) const
{
    if (m_numberOfLevels <= 1 || !std::isfinite(m_levelValue) || m_levelValue == 0)
        return 0;
    const double position = std::round((value - m_minValue) / m_levelValue);
    return int(std::clamp(position, 0.0, double(m_numberOfLevels - 1)));
}

double ValueInRangeController::value(int sliderPosition) const
{
    if (m_values.isEmpty())
        return m_minValue;
    return m_values.at(std::clamp<qsizetype>(sliderPosition, 0, m_values.size() - 1));
}
