// Independent OPC UA server for the uaprobe tests and benchmark (node-opcua).
// Usage: node testserver.js <port> <pki-folder> [--big N] [--tree FOLDERSxVARS] [--limits | --hidden-limits]
//        [--cert FILE.pem --key FILE.pem] [--application-uri URI] [--verify-nodes]
// Prints "READY <port>" once it listens on 127.0.0.1.
"use strict";
const path = require("path");
const {
    OPCUAServer,
    OPCUACertificateManager,
    SecurityPolicy,
    MessageSecurityMode,
    DataType,
    Variant,
    AccessLevelFlag,
    VariantArrayType,
} = require("node-opcua");

const args = process.argv.slice(2);
const port = parseInt(args[0], 10);
const pki = args[1];
const option = (name, def) => {
    const i = args.indexOf(name);
    return i >= 0 ? args[i + 1] : def;
};
const bigCount = parseInt(option("--big", "0"), 10);
const tree = option("--tree", "");
const withLimits = args.includes("--limits");
// The same limits, enforced but not announced, as some servers do.
const hiddenLimits = args.includes("--hidden-limits");
// A certificate of the test's making (expired, for another application, issued by a CA...).
const certificateFile = option("--cert", "");
const privateKeyFile = option("--key", "");
const applicationUri = option("--application-uri", "");
// Arrays and access levels a verification judges; off by default so scans see the usual tree.
const verifyNodes = args.includes("--verify-nodes");

async function main() {
    const serverCertificateManager = new OPCUACertificateManager({
        automaticallyAcceptUnknownCertificate: true,
        rootFolder: path.join(pki, "server"),
    });
    const userCertificateManager = new OPCUACertificateManager({
        automaticallyAcceptUnknownCertificate: true,
        rootFolder: path.join(pki, "user"),
    });
    const options = {
        port,
        hostname: "127.0.0.1",
        serverCertificateManager,
        userCertificateManager,
        securityPolicies: [
            SecurityPolicy.None,
            SecurityPolicy.Basic128Rsa15,
            SecurityPolicy.Basic256,
            SecurityPolicy.Basic256Sha256,
            SecurityPolicy.Aes128_Sha256_RsaOaep,
            SecurityPolicy.Aes256_Sha256_RsaPss,
        ],
        securityModes: [MessageSecurityMode.None, MessageSecurityMode.Sign, MessageSecurityMode.SignAndEncrypt],
        allowAnonymous: true,
        userManager: {
            isValidUser: (userName, password) => userName === "operator" && password === "s3cret-pässword",
        },
        buildInfo: { productName: "uaprobe test server" },
    };
    if (certificateFile) {
        options.certificateFile = certificateFile;
        options.privateKeyFile = privateKeyFile;
    }
    if (applicationUri) {
        options.serverInfo = { applicationUri };
    }
    if (withLimits || hiddenLimits) {
        // Small limits so that the client must split its requests and follow continuation points.
        options.serverCapabilities = {
            maxBrowseContinuationPoints: 5,
            operationLimits: { maxNodesPerBrowse: 20, maxNodesPerRead: 60 },
        };
    }
    const server = new OPCUAServer(options);
    await server.initialize();
    const addressSpace = server.engine.addressSpace;
    const ns = addressSpace.getOwnNamespace();
    const objects = addressSpace.rootFolder.objects;

    const plant = ns.addFolder(objects, { browseName: "Plant", nodeId: "s=Plant" });
    const types = ns.addObject({ organizedBy: plant, browseName: "Types", nodeId: "s=Types" });
    const rw = AccessLevelFlag.CurrentRead | AccessLevelFlag.CurrentWrite;
    const samples = [
        ["Boolean", DataType.Boolean, true],
        ["SByte", DataType.SByte, -5],
        ["Byte", DataType.Byte, 5],
        ["Int16", DataType.Int16, -300],
        ["UInt16", DataType.UInt16, 300],
        ["Int32", DataType.Int32, -70000],
        ["UInt32", DataType.UInt32, 70000],
        ["Int64", DataType.Int64, [0, 5]],
        ["UInt64", DataType.UInt64, [0, 5]],
        ["Float", DataType.Float, 1.5],
        ["Double", DataType.Double, 2.5],
        ["String", DataType.String, "text"],
        ["DateTime", DataType.DateTime, new Date(0)],
        ["Guid", DataType.Guid, "72962B91-FA75-4AE6-8D28-B404DC7DAF63"],
        ["ByteString", DataType.ByteString, Buffer.from("ab")],
    ];
    for (const [name, dataType, value] of samples) {
        ns.addVariable({
            componentOf: types,
            browseName: name,
            nodeId: "s=Types." + name,
            dataType,
            accessLevel: rw,
            userAccessLevel: rw,
            value: new Variant({ dataType, arrayType: VariantArrayType.Scalar, value }),
        });
    }
    const special = ns.addObject({ organizedBy: plant, browseName: "Special", nodeId: "s=Special" });
    const addVar = (opts) =>
        ns.addVariable(Object.assign({ componentOf: special, value: { dataType: DataType.Double, value: 0 } }, opts));
    addVar({ browseName: "NumericId", nodeId: "i=4711", dataType: "Double" });
    addVar({ browseName: "GuidId", nodeId: "g=12345678-9ABC-DEF0-0102-030405060708", dataType: "Double" });
    addVar({ browseName: "OpaqueId", nodeId: "b=" + Buffer.from("opaque-id").toString("base64"), dataType: "Double" });
    addVar({
        browseName: "ReadOnly",
        nodeId: "s=Special.ReadOnly",
        dataType: "Double",
        accessLevel: AccessLevelFlag.CurrentRead,
        userAccessLevel: AccessLevelFlag.CurrentRead,
    });
    addVar({ browseName: "Duration", nodeId: "s=Special.Duration", dataType: "Duration" });
    addVar({
        browseName: "Text",
        nodeId: "s=Special.Text",
        dataType: "LocalizedText",
        value: { dataType: DataType.LocalizedText, value: { text: "x" } },
    });
    addVar({
        browseName: "State",
        nodeId: "s=Special.State",
        dataType: "ServerState",
        value: { dataType: DataType.Int32, value: 0 },
    });
    // A data type of our own, derived from UInt16 through one more level.
    const level1 = ns.createDataType({
        browseName: "Level1Type",
        nodeId: "s=Level1Type",
        subtypeOf: "UInt16",
        isAbstract: false,
    });
    const level2 = ns.createDataType({
        browseName: "Level2Type",
        nodeId: "s=Level2Type",
        subtypeOf: level1,
        isAbstract: false,
    });
    addVar({
        browseName: "Custom",
        nodeId: "s=Special.Custom",
        dataType: level2,
        value: { dataType: DataType.UInt16, value: 1 },
    });
    addVar({ browseName: "Temp\u00e9rature", nodeId: "s=Special.Temp\u00e9rature", dataType: "Double" });
    addVar({ browseName: "Delta", nodeId: "s=Special.\u0394", dataType: "Double" });
    // A loop in the hierarchy: Special organizes its own ancestor.
    special.addReference({ referenceType: "Organizes", nodeId: plant });

    if (verifyNodes) {
        const checks = ns.addObject({ organizedBy: plant, browseName: "Checks", nodeId: "s=Checks" });
        ns.addVariable({
            componentOf: checks,
            browseName: "FixedArray",
            nodeId: "s=Checks.FixedArray",
            dataType: "Int16",
            valueRank: 1,
            arrayDimensions: [10],
            accessLevel: rw,
            userAccessLevel: rw,
            value: { dataType: DataType.Int16, arrayType: VariantArrayType.Array, value: new Int16Array(10) },
        });
        // Declared without a fixed size: only the current value tells the length.
        ns.addVariable({
            componentOf: checks,
            browseName: "OpenArray",
            nodeId: "s=Checks.OpenArray",
            dataType: "Double",
            valueRank: 1,
            arrayDimensions: [0],
            accessLevel: rw,
            userAccessLevel: rw,
            value: { dataType: DataType.Double, arrayType: VariantArrayType.Array, value: new Float64Array(5) },
        });
        ns.addVariable({
            componentOf: checks,
            browseName: "WriteOnly",
            nodeId: "s=Checks.WriteOnly",
            dataType: "Double",
            accessLevel: AccessLevelFlag.CurrentWrite,
            userAccessLevel: AccessLevelFlag.CurrentWrite,
            value: { dataType: DataType.Double, value: 0 },
        });
    }
    if (bigCount > 0) {
        const big = ns.addFolder(plant, { browseName: "Big", nodeId: "s=Big" });
        for (let i = 0; i < bigCount; i++) {
            ns.addVariable({
                organizedBy: big,
                browseName: "V" + i,
                nodeId: "s=Big.V" + i,
                dataType: "Int32",
                value: { dataType: DataType.Int32, value: i },
            });
        }
    }
    if (tree) {
        const [folders, vars] = tree.split("x").map((x) => parseInt(x, 10));
        const root = ns.addFolder(objects, { browseName: "Tree", nodeId: "s=Tree" });
        for (let f = 0; f < folders; f++) {
            const folder = ns.addFolder(root, { browseName: "F" + f, nodeId: `s=Tree.F${f}` });
            for (let v = 0; v < vars; v++) {
                ns.addVariable({
                    organizedBy: folder,
                    browseName: `F${f}.V${v}`,
                    nodeId: `s=Tree.F${f}.V${v}`,
                    dataType: "Double",
                    value: { dataType: DataType.Double, value: v },
                });
            }
        }
    }
    if (hiddenLimits) {
        for (const id of ["i=11705", "i=11710", "i=2735"]) {
            addressSpace.findNode(id).bindVariable(
                { get: () => new Variant({ dataType: DataType.UInt32, value: 0 }) },
                true
            );
        }
    }
    await server.start();
    process.stdout.write("READY " + server.endpoints[0].port + "\n");
    const stop = async () => {
        await server.shutdown(0);
        process.exit(0);
    };
    process.on("SIGTERM", stop);
    process.on("SIGINT", stop);
    process.stdin.on("end", stop); // the test process went away
    process.stdin.resume();
}

main().catch((err) => {
    process.stderr.write("server failed: " + (err && err.stack ? err.stack : err) + "\n");
    process.exit(1);
});
