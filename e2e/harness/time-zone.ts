/** The time zone every page and the demo service run in, so dates and clocks read the same on any machine. */
export const TIME_ZONE = 'America/Sao_Paulo';
