// Computed replacements of iberian-chat-pt.rules (JavaScript side of the differential test).

// «inv», «invi», optionally followed by «por favor» or «pfv».
export const inviteWithOptionalPlease = (match) => (/por\s+favor|pfv/i.test(match) ? 'convida por favor' : 'convida');
