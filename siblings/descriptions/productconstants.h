#pragma once

#include "appidentity.h"

#include <QString>

// The vendor word every description file carries (fixed for the whole family).
inline const QString VendorWord = QStringLiteral("Dorvik");

// The values that name the product each description file describes. Every other text of the four
// files is fixed; these belong to the family member the file is for, so they live here and nowhere
// else. Each one marked PLACEHOLDER must be set to the real value before shipping for that product.
struct ProductConstants
{
    // BACnet EDE: the order code in PROJECT_NAME.
    QString edeOrderCode;
    // CANopen EDS: [DeviceInfo] ProductNumber (a number) and OrderCode.
    QString edsProductNumber;
    QString edsOrderCode;
    // PROFIBUS GSD: Model_Name and the model code of Slave_Family, Ident_Number (a number), OrderNumber.
    QString gsdModelCode;
    QString gsdIdentNumber;
    QString gsdOrderNumber;
    // The vendor, in the GSD header and the MIB's organization and contact.
    QString vendorPostalAddress;
    QString vendorTelephone;
    QString vendorFax;
    QString vendorEmail;
    QString vendorWebAddress;
    // SNMP MIB: the vendor's private enterprise number under enterprises.
    QString snmpEnterpriseNumber;

    // The values the program ships with.
    static ProductConstants shipped();
};

inline ProductConstants ProductConstants::shipped()
{
    ProductConstants p;
    p.edeOrderCode = QStringLiteral("[order code]");            // PLACEHOLDER
    p.edsProductNumber = QStringLiteral("0x00000000");          // PLACEHOLDER
    p.edsOrderCode = QStringLiteral("[order code]");            // PLACEHOLDER
    p.gsdModelCode = QStringLiteral("[model code]");            // PLACEHOLDER
    p.gsdIdentNumber = QStringLiteral("0x0000");                // PLACEHOLDER
    p.gsdOrderNumber = QStringLiteral("[order number]");        // PLACEHOLDER
    p.vendorPostalAddress = QStringLiteral("[postal address]"); // PLACEHOLDER
    p.vendorTelephone = QStringLiteral("[telephone]");          // PLACEHOLDER
    p.vendorFax = QStringLiteral("[fax]");                      // PLACEHOLDER
    p.vendorEmail = QStringLiteral("[e-mail]");                 // PLACEHOLDER
    p.vendorWebAddress = AppIdentity::MakerWebAddress; // PLACEHOLDER: the maker's site, or the product's page
    p.snmpEnterpriseNumber = QStringLiteral("0");      // PLACEHOLDER: the number IANA assigned
    return p;
}
