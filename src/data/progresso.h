#pragma once

#include <QString>

// What the data modules report while they open at start-up; the splash window shows it.
class ProgressoInicio {
public:
    virtual ~ProgressoInicio() = default;
    virtual void texto(const QString& t) = 0;
    virtual void passo() = 0;
    virtual void repintar() = 0;
};
