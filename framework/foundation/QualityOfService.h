#pragma once

#include <QThread>

// How urgent background work is. Linux has no such notion for threads; it is mapped to the
// priority of the worker thread that runs the work.
enum class QualityOfService {
    UserInteractive,
    UserInitiated,
    Default,
    Utility,
    Background,
};

inline QThread::Priority threadPriority(QualityOfService qualityOfService)
{
    switch (qualityOfService) {
    case QualityOfService::UserInteractive:
        return QThread::HighestPriority;
    case QualityOfService::UserInitiated:
        return QThread::HighPriority;
    case QualityOfService::Default:
        return QThread::NormalPriority;
    case QualityOfService::Utility:
        return QThread::LowPriority;
    case QualityOfService::Background:
        return QThread::LowestPriority;
    }
    return QThread::NormalPriority;
}
