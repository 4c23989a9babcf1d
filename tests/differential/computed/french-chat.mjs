// Computed replacements of french-chat.rules (JavaScript side of the differential test).

// «cherche / recrute / reste / prends / trouve (N) glace(s)»: only the first
// «glace» or «glaces» in the match becomes «places»; verb and count stay.
export const firstGlaceToPlaces = (match) => match.replace(/glaces?/i, 'places');
