/*
 * Appends the row place to the message in place and returns that same message for further
 * chaining.
 */
#include "descriptionmessages.h"

MessageText &appendPlace(MessageText &message, const RowPlace &place)
{
    return message.text(DescriptionText::InRow)
        .value(place.row)
        .text(DescriptionText::Of)
        .value(place.list)
        .text(DescriptionText::InTheFile)
        .value(place.file);
}
