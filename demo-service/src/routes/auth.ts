import type { FastifyPluginAsync } from "fastify";
import type { Store } from "../state.ts";

export interface AuthRoutesOptions {
  store: Store;
}

/** /auth: public configuration now; sign-in and sign-up come with accounts. */
export const authRoutes: FastifyPluginAsync<AuthRoutesOptions> = async (app, { store }) => {
  app.get(
    "/config",
    {
      schema: {
        response: {
          200: {
            type: "object",
            required: ["signup_enabled"],
            properties: { signup_enabled: { type: "boolean" } },
          },
        },
      },
    },
    async () => ({ signup_enabled: store.state.config.signup_enabled }),
  );
};
