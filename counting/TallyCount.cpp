/*
 * Writes the count in decimal, with a minus sign below zero.
 */
#include "TallyCount.h"

QString TallyCount::text() const
{
    return QString::number(value_);
}
