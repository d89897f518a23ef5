// node-opcua's own client doing what our scan does: browse the hierarchy below Objects in
// batches (BrowseNext for the rest), then read DisplayName, DataType and AccessLevel of every
// variable in batches. Prints "RESULT <milliseconds> <variables>".
// Usage: node benchclient.js <url> <None|Sign|SignAndEncrypt> <policy short name>
"use strict";
const path = require("path");
const os = require("os");
const { OPCUAClient, MessageSecurityMode, SecurityPolicy, AttributeIds, NodeClass, BrowseDirection } =
    require("node-opcua");

const [url, mode, policy] = process.argv.slice(2);
const BROWSE_BATCH = 500;
const READ_BATCH = 3000;

async function main() {
    const client = OPCUAClient.create({
        securityMode: MessageSecurityMode[mode],
        securityPolicy: SecurityPolicy[policy],
        endpointMustExist: false,
        connectionStrategy: { maxRetry: 0 },
        clientCertificateManager: undefined,
        certificateFile: undefined,
    });
    const t0 = process.hrtime.bigint();
    await client.connect(url);
    const session = await client.createSession();
    const seen = new Set(["ns=0;i=85"]);
    let queue = ["ns=0;i=85"];
    const variables = [];
    const mask = NodeClass.Object | NodeClass.Variable;
    while (queue.length > 0) {
        const batch = queue.slice(0, BROWSE_BATCH);
        queue = queue.slice(BROWSE_BATCH);
        let results = await session.browse(
            batch.map((nodeId) => ({
                nodeId,
                browseDirection: BrowseDirection.Forward,
                referenceTypeId: "HierarchicalReferences",
                includeSubtypes: true,
                nodeClassMask: mask,
                resultMask: 0x3f,
            }))
        );
        for (;;) {
            const continuation = [];
            for (const r of results) {
                for (const ref of r.references || []) {
                    const id = ref.nodeId.toString();
                    if (seen.has(id)) continue;
                    seen.add(id);
                    queue.push(id);
                    if (ref.nodeClass === NodeClass.Variable) variables.push(id);
                }
                if (r.continuationPoint && r.continuationPoint.length) continuation.push(r.continuationPoint);
            }
            if (continuation.length === 0) break;
            results = await session.browseNext(continuation, false);
        }
    }
    const attributes = [AttributeIds.DisplayName, AttributeIds.DataType, AttributeIds.AccessLevel];
    const perRead = Math.floor(READ_BATCH / 3);
    for (let i = 0; i < variables.length; i += perRead) {
        const nodes = [];
        for (const nodeId of variables.slice(i, i + perRead))
            for (const attributeId of attributes) nodes.push({ nodeId, attributeId });
        await session.read(nodes);
    }
    await session.close();
    await client.disconnect();
    const ms = Number(process.hrtime.bigint() - t0) / 1e6;
    process.stdout.write(`RESULT ${ms.toFixed(1)} ${variables.length}\n`);
}

main().catch((err) => {
    process.stderr.write("benchmark client failed: " + err.message + "\n");
    process.exit(1);
});
