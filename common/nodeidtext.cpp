/*
 * Writes a node identifier as text by its kind code, decoding the 8-bit strings with fromAnsi and
 * giving empty text for a null pointer.
 */
#include "nodeidtext.h"

#include "ansicodec.h"

QString nodeIdText(const NodeIdParts &node)
{
    switch (node.identifierType) {
    case 0:
        return QString::number(node.numeric);
    case 3:
        return node.stringname ? fromAnsi(node.stringname) : QString();
    case 4:
        return guidToText(node.guid);
    case 5:
        return node.byteString ? fromAnsi(node.byteString) : QString();
    default:
        return QString();
    }
}
